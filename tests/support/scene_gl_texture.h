// A GL texture made from RGBA texels and entered in a test world's scene as a
// one-frame 2-D texture, so that drawers binding that scene texture bind it.
// Needs a current GL context while it is made and released.
#ifndef KOV_TESTS_SUPPORT_SCENE_GL_TEXTURE_H
#define KOV_TESTS_SUPPORT_SCENE_GL_TEXTURE_H

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>

#include "models/texture.h"
#include "tests/support/world_fixture.h"

namespace objtest {

struct SceneGLTexture {
  GLuint name = 0;  // the GL texture
  int num = -1;     // its index in the scene's textures

  void Make(World &w, const char *tex_name, int width, int height, const unsigned char *rgba,
            GLint filter) {
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindTexture(GL_TEXTURE_2D, 0);
    num = w.AddTexture(tex_name);
    MOXTexture *t = w.scene->textures[num];
    t->frame_count = 1;
    t->dimensions = 2;
    t->width = width;
    t->height = height;
    t->frames = static_cast<uint64_t *>(calloc(1, sizeof(uint64_t)));
    t->frames[0] = name;
  }

  // Deletes the GL texture; the scene record stays for the world's teardown,
  // without its frame.
  void Release(World &w) {
    if (name != 0) glDeleteTextures(1, &name);
    name = 0;
    if (num < 0) return;
    MOXTexture *t = w.scene->textures[num];
    free(t->frames);
    t->frames = nullptr;
  }
};

}  // namespace objtest

#endif
