# The subsystem libraries and who may call whom.
#
# kov_subsystem(name [USES subsystem...] [LIBS target...]): static library kov_<name> from every
# .cpp in <name>/, except the program entry point. USES names the subsystems whose functions or
# globals it calls; each of them must already be declared, so the subsystem lines read bottom to
# top and every USES edge points down. LIBS are the outside libraries it calls.
function(kov_subsystem name)
  cmake_parse_arguments(PARSE_ARGV 1 _kov "" "" "USES;LIBS")
  if(_kov_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kov_subsystem(${name}): unknown arguments ${_kov_UNPARSED_ARGUMENTS}")
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${name}/*.cpp ${PROJECT_SOURCE_DIR}/${name}/*.c)
  list(FILTER _srcs EXCLUDE REGEX "/core/main\\.cpp$")
  if(NOT _srcs)
    set(_srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(kov_${name} STATIC ${_srcs})
  target_include_directories(kov_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  foreach(_use IN LISTS _kov_USES)
    if(NOT TARGET kov_${_use})
      message(FATAL_ERROR "kov_${name} uses ${_use}, which is not declared before it: "
                          "a call up the layers belongs in kov_two_way()")
    endif()
    target_link_libraries(kov_${name} PUBLIC kov_${_use})
    set_property(GLOBAL APPEND PROPERTY KOV_EDGES "${name} ${_use}")
  endforeach()
  target_link_libraries(kov_${name} PUBLIC ${_kov_LIBS})
  set_property(GLOBAL APPEND PROPERTY KOV_SUBSYSTEMS ${name})
endfunction()

# kov_two_way(caller:callee ...): the calls that go back up (the callee is declared after the
# caller and depends on it). Every library in such a cycle is repeated on the link
# line KOV_LINK_PASSES times, enough for the linker to resolve the calls back and forth.
set(KOV_LINK_PASSES 3)
function(kov_two_way)
  get_property(_order GLOBAL PROPERTY KOV_SUBSYSTEMS)
  foreach(_edge IN LISTS ARGN)
    string(REPLACE ":" ";" _pair "${_edge}")
    list(LENGTH _pair _n)
    if(NOT _n EQUAL 2)
      message(FATAL_ERROR "kov_two_way: \"${_edge}\" is not caller:callee")
    endif()
    list(GET _pair 0 _from)
    list(GET _pair 1 _to)
    list(FIND _order ${_from} _from_at)
    list(FIND _order ${_to} _to_at)
    if(_from_at LESS 0 OR _to_at LESS 0)
      message(FATAL_ERROR "kov_two_way: \"${_edge}\" names an undeclared subsystem")
    endif()
    if(_to_at LESS _from_at)
      message(FATAL_ERROR "kov_two_way: ${_to} is declared before ${_from}; name it in USES of ${_from}")
    endif()
    target_link_libraries(kov_${_from} PUBLIC kov_${_to})
    set_property(GLOBAL APPEND PROPERTY KOV_EDGES "${_from} ${_to}")
    set_property(TARGET kov_${_from} kov_${_to} PROPERTY LINK_INTERFACE_MULTIPLICITY
                                                         ${KOV_LINK_PASSES})
  endforeach()
endfunction()

# kov_write_edges(): the declared edges as "caller callee" lines in kov-links.txt and the
# libraries in kov-libs.txt of the build directory, for scripts/check-deps.sh.
function(kov_write_edges)
  get_property(_order GLOBAL PROPERTY KOV_SUBSYSTEMS)
  get_property(_edges GLOBAL PROPERTY KOV_EDGES)
  list(JOIN _order "\n" _libs)
  list(JOIN _edges "\n" _lines)
  file(WRITE ${CMAKE_BINARY_DIR}/kov-libs.txt "${_libs}\n")
  file(WRITE ${CMAKE_BINARY_DIR}/kov-links.txt "${_lines}\n")
endfunction()
