# kov_subsystem(name deps...): static library kov_<name> from every .cpp in <name>/,
# except the program entry point.
function(kov_subsystem name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name}/*.cpp ${PROJECT_SOURCE_DIR}/${name}/*.c)
  list(FILTER _srcs EXCLUDE REGEX "/core/main\\.cpp$")
  if(NOT _srcs)
    set(_srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(kov_${name} STATIC ${_srcs})
  target_include_directories(kov_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(kov_${name} PUBLIC ${ARGN})
endfunction()
