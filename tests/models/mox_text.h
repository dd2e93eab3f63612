// MOX text read into header items and models for the model GL tests.
#ifndef KOV_TESTS_MODELGL_MOX_TEXT_H
#define KOV_TESTS_MODELGL_MOX_TEXT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/mox.h"

namespace kovtest {

// Owns what MOXLoadModel read from the given lines.
struct MoxText {
  MOXMHItem **mh = nullptr;
  int total_mh = 0;
  MOXModel **model = nullptr;
  int total_models = 0;

  explicit MoxText(const std::vector<std::string> &lines) {
    std::vector<const char *> ptrs;
    for (const std::string &l : lines) ptrs.push_back(l.c_str());
    ptrs.push_back(nullptr);
    EXPECT_EQ(
        MOXLoadModel(ptrs.data(), nullptr, &mh, &total_mh, &model, &total_models, nullptr, nullptr),
        0);
  }
  ~MoxText() {
    MOXMHListDeleteAll(&mh, &total_mh);
    MOXModelListDeleteAll(&model, &total_models);
  }
  MoxText(const MoxText &) = delete;
  MoxText &operator=(const MoxText &) = delete;

  // The first standard model.
  MOXModel *Standard() const {
    for (int i = 0; i < total_models; i++)
      if (model[i] && model[i]->type == MOXModelTypeStandard) return model[i];
    return nullptr;
  }
};

// The lines of one model block named "m" around the given body.
inline std::vector<std::string> ModelBlock(const std::vector<std::string> &body) {
  std::vector<std::string> l = {"begin_model m"};
  l.insert(l.end(), body.begin(), body.end());
  l.push_back("end_model m");
  return l;
}

}  // namespace kovtest

#endif
