// Object definition files: reading the MOX file, applying its keyword lines,
// building its visual models into shared display lists and creating an
// aircraft's flight model.
#include "world/objfile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/core.h"
#include "models/mox.h"
#include "sfm/sfm.h"
#include "sim/warp.h"
#include "util/diag.h"
#include "util/fio.h"
#include "util/path.h"
#include "world/aircraft.h"
#include "world/compile.h"
#include "world/object.h"
#include "world/objfilekeys.h"
#include "world/objparm.h"
#include "world/presetfile.h"
#include "world/scene.h"
#include "world/visual.h"

// The heap copy made by strdup belongs to the caller and must be released with free, as the loader
// below and the sound and control panel keywords do.
char *COMPLETE_PATH(const char *path) {
  if (path == nullptr) return nullptr;
  return strdup(DataFilePath(local_data_dir, global_data_dir, path).c_str());
}

namespace {

// The file being loaded and the object it loads into.
struct Load {
  // Passed by address to the keyword lines. Its path is borrowed from KOVObjLoadFromFile, which
  // frees it after the load.
  KOVObjFileContext ctx;
  KOVObjAircraft *aircraft;  // null unless an aircraft with type data
};

// Where a named model goes: its slot, its infrared twin's slot (null
// without a twin) and the visual model name it is shared under.
struct ModelTarget {
  KOVVisualModel **slot;
  KOVVisualModel **ir_slot;
  std::string vm_name;
};

// Standard model names of the parts, in the order of their part types.
struct PartModelName {
  const char *name;
  int type;
};
// A row's name also begins the name the model is shared under, and MatchModel adds a number to
// tell several parts of one type apart.
const PartModelName kPartModels[] = {
    {"aileron_left", KOVObjPartTypeAileronLeft},
    {"aileron_right", KOVObjPartTypeAileronRight},
    {"rudder_top", KOVObjPartTypeRudderTop},
    {"rudder_bottom", KOVObjPartTypeRudderBottom},
    {"elevator", KOVObjPartTypeElevator},
    {"cannard", KOVObjPartTypeCannard},
    {"aileron_elevator_left", KOVObjPartTypeAileronElevatorLeft},
    {"aileron_elevator_right", KOVObjPartTypeAileronElevatorRight},
    {"flap", KOVObjPartTypeFlap},
    {"air_brake", KOVObjPartTypeAirBrake},
    {"landing_gear", KOVObjPartTypeLandingGear},
    {"door", KOVObjPartTypeDoorRescue},
};

// Object model slots chosen by name: slot, infrared twin slot or -1.
struct ObjModelName {
  const char *name;
  int slot;
  int ir_slot;
};
// Names are compared whole, so "standard" does not catch "standard_far" and the row order does not
// matter. The first row alone has an infrared twin.
const ObjModelName kObjModels[] = {
    {"standard", KOVObjModelStandard, KOVObjModelStandardIR},
    {"standard_far", KOVObjModelFar, -1},
    {"standard_dawn", KOVObjModelDawn, -1},
    {"standard_dusk", KOVObjModelDusk, -1},
    {"standard_night", KOVObjModelNight, -1},
    {"shadow", KOVObjModelShadow, -1},
};

std::string Numbered(const char *name, int n) {
  return std::string(name) + std::to_string(n);
}

// The newest part of a type with the count of that type.
KOVObjPart *NewestPart(KOVObject *obj, int type, int *count) {
  KOVObjPart *last = nullptr;
  int n = 0;
  // Asks for index 0, 1, 2 and so on until null comes back. With two flaps it returns the one at
  // index 1 and a count of 2; with none, null and 0.
  for (KOVObjPart *p; (p = KOVObjGetPartPtr(obj, type, n)) != nullptr; n++) last = p;
  *count = n;
  return last;
}

// The target of a standard model name; false when the name does not match or
// its record does not exist.
bool MatchModel(const Load &ld, const char *name, ModelTarget *t) {
  KOVObject *obj = ld.ctx.obj;
  KOVObjAircraft *a = ld.aircraft;
  // Names without a twin leave this null, which LoadVisualModel takes to mean that no infrared
  // model is wanted.
  t->ir_slot = nullptr;
  for (const ObjModelName &m : kObjModels) {
    if (strcasecmp(name, m.name) != 0) continue;
    t->slot = &obj->obj_models[m.slot];
    if (m.ir_slot >= 0) t->ir_slot = &obj->obj_models[m.ir_slot];
    t->vm_name = m.name;
    return true;
  }
  if (strcasecmp(name, "cockpit") == 0) {
    if (a == nullptr) return false;
    t->slot = &a->cockpit_model;
    t->vm_name = "cockpit";
    return true;
  }
  if (strcasecmp(name, "rotor") == 0 || strcasecmp(name, "propellar") == 0) {
    const int total = a != nullptr ? a->total_rotors : 0;
    // The model goes to the rotor made last, so a rotor's model block has to follow its rotor_new
    // line and precede the next one. Without an aircraft total is 0, and the test stops before a
    // is read.
    KOVObjRotor *r = total > 0 && a->rotors != nullptr ? a->rotors[total - 1] : nullptr;
    if (r == nullptr) return false;
    t->slot = &r->visual_model;
    t->ir_slot = &r->visual_model_ir;
    // Numbered from zero: the second rotor's model is shared as "rotor1", whichever of the two
    // spellings was used.
    t->vm_name = Numbered("rotor", total - 1);
    return true;
  }
  if (strcasecmp(name, "fueltank") == 0 || strcasecmp(name, "fuel_tank") == 0) {
    const int total = a != nullptr ? a->total_fuel_tanks : 0;
    // The newest tank takes the model, as with rotors. With no tank yet the match fails and the
    // caller warns.
    KOVObjExternalFuelTank *tank =
        total > 0 && a->fuel_tanks != nullptr ? a->fuel_tanks[total - 1] : nullptr;
    if (tank == nullptr) return false;
    t->slot = &tank->visual_model;
    t->ir_slot = &tank->visual_model_ir;
    t->vm_name = Numbered("fueltank", total - 1);
    return true;
  }
  for (const PartModelName &m : kPartModels) {
    if (strcasecmp(name, m.name) != 0) continue;
    int count = 0;
    KOVObjPart *p = NewestPart(obj, m.type, &count);
    if (p == nullptr) return false;
    t->slot = &p->visual_model;
    t->ir_slot = &p->visual_model_ir;
    t->vm_name = Numbered(m.name, count - 1);
    return true;
  }
  return false;
}

// Gets the visual model into the slot and, when it was just made, compiles
// the model's primitives into its new display list.
void BuildVisualModel(const Load &ld, MOXModel *model, KOVVisualModel **slot,
                      const std::string &vm_name, int ir) {
  // Sharing goes by file path and model name, so another object loaded from the same file can
  // receive the model already built.
  KOVVisualModel *vm = KOVVisualModelNew(ld.ctx.scene, ld.ctx.path, vm_name.c_str());
  *slot = vm;
  if (vm == nullptr) return;
  // A count of 1 means this call made the model, so its display list is still to be filled. A
  // higher count means the list was handled when the model was first made.
  if (KOVVisualModelGetRefCount(vm) == 1) {
    // The compiler closes the list itself.
    if (!KOVVisualModelBeginCompile(vm)) return;
    KOVObjLoadProcessVisualModel(ld.ctx.core, ld.ctx.obj_num, ld.ctx.obj, vm, model->primitive,
                                 model->total_primitives, ir, ld.ctx.path);
  } else if (!ir) {
    // Shared: a ground object still needs its elevation grid.
    for (int i = 0; i < model->total_primitives && model->primitive != nullptr; i++) {
      MOXMPItem *p = model->primitive[i];
      if (p == nullptr || p->type != MOXMPTypeHeightfieldLoad) continue;
      // The null stands where a visual model would go, because the shared list must not be
      // compiled again. The infrared pass skips this loop, as the plain pass has already run it.
      KOVObjLoadHeightField(ld.ctx.core, ld.ctx.obj_num, ld.ctx.obj, nullptr, &p->heightfield_load,
                            ld.ctx.path, 0);
    }
  }
}

// Judges the object, while ir_slot judges the model name: a ground object's "standard" model has a
// twin slot but no infrared model is built for it.
bool TypeHasInfrared(int type) {
  return type == KOVObjTypeStatic || type == KOVObjTypeVehicle || type == KOVObjTypeVessel ||
         type == KOVObjTypeAircraft;
}

void LoadVisualModel(const Load &ld, MOXModel *model) {
  ModelTarget t{};
  if (!MatchModel(ld, model->name, &t)) {
    fprintf(stderr,
            "%s: Warning: MOX model type \"%s\" is not supported on this object (check object "
            "type).\n",
            ld.ctx.path, model->name);
    return;
  }
  if (*t.slot != nullptr) {
    fprintf(stderr, "%s: Warning: MOX model type \"%s\" redefined.\n", ld.ctx.path, model->name);
    // The old reference has to go first. The new definition uses the same path and name, so with
    // it still held KOVVisualModelNew could return the old model with a count above 1, and the new
    // primitives would not be compiled.
    KOVVisualModelUnref(ld.ctx.scene, *t.slot);
    *t.slot = nullptr;
    if (t.ir_slot != nullptr) {
      KOVVisualModelUnref(ld.ctx.scene, *t.ir_slot);
      *t.ir_slot = nullptr;
    }
  }
  BuildVisualModel(ld, model, t.slot, t.vm_name, 0);
  // The same primitives are compiled a second time with ir set, under a name of their own such as
  // "standard_ir", so the two lists are not mistaken for one another.
  if (t.ir_slot != nullptr && TypeHasInfrared(ld.ctx.obj->obj_type)) {
    BuildVisualModel(ld, model, t.ir_slot, t.vm_name + "_ir", 1);
  }
}

void LoadHeaderTextures(const Load &ld, MOXMHItem **items, int total) {
  for (int i = 0; i < total && items != nullptr; i++) {
    const MOXMHItem *item = items[i];
    if (item == nullptr || item->type != MOXMHTypeTextureLoad) continue;
    KOVObjLoadTextureFile(ld.ctx.scene, item->texture_load.name, item->texture_load.path,
                          static_cast<float>(item->texture_load.priority));
  }
}

void LoadModels(const Load &ld, MOXModel **models, int total) {
  for (int i = 0; i < total && models != nullptr; i++) {
    MOXModel *m = models[i];
    if (m == nullptr) continue;
    // Blocks are taken in file order and a block's keyword lines run before its visual model is
    // built, so a rotor or part made by those lines exists when the model looks for it.
    for (int n = 0; n < m->total_other_data_lines && m->other_data_line != nullptr; n++) {
      KOVObjFileKeywordLine(&ld.ctx, m->other_data_line[n], n);
    }
    // A block of another type, or without a name, contributes nothing but its keyword lines.
    if (m->type == MOXModelTypeStandard && m->name != nullptr && m->name[0] != '\0') {
      LoadVisualModel(ld, m);
    }
  }
}

void CreateFlightModel(const Load &ld) {
  KOVScene *scene = ld.ctx.scene;
  if (scene->realm == nullptr) {
    fprintf(stderr, "%s: Warning: Unable to create SFM for NULL realm on scene\n", ld.ctx.path);
    return;
  }
  SFMModel *fdm = SFMModelAllocate();
  if (fdm != nullptr) {
    fdm->landed = 1;
    ld.aircraft->fdm = fdm;  // lets the realm's init callback find the aircraft
    // On failure the realm has not taken the model, so it is deleted here and the pointer cleared.
    if (SFMModelAdd(scene->realm, fdm) < 0) {
      delete fdm;
      fdm = nullptr;
    }
  }
  // Repeats the earlier assignment on success. After a failed add it replaces the pointer to the
  // deleted model with null, which LoadFile then reports.
  ld.aircraft->fdm = fdm;
}

// Checks the completed path; 0, or the load's failure result.
int CheckFile(const char *path) {
  struct stat st;
  if (stat(path, &st) != 0) {
    // errno is read straight after stat, before another library call can change it.
    const std::string reason = KOVSystemErrorText(errno);
    fprintf(stderr, "%s: %s.\n", DiagPrintable(path, DiagPrintableWhole).c_str(), reason.c_str());
    return -1;
  }
  // Tested apart from opening, since fopen can succeed on a directory when reading.
  if (S_ISDIR(st.st_mode)) {
    fprintf(stderr, "%s: Is a directory.\n", DiagPrintable(path, DiagPrintableWhole).c_str());
    return -2;
  }
  return 0;
}

int LoadFile(Load *ld) {
  KOVObject *obj = ld->ctx.obj;
  const char *path = ld->ctx.path;
  int status = CheckFile(path);
  if (status != 0) return status;
  FILE *fp = FOpen(path, "rb");
  if (fp == nullptr) {
    fprintf(stderr, "%s: Unable to open the MOX Model file for reading.\n", path);
    return -1;
  }

  // Dawn, dusk and night models show only in their phase.
  obj->obj_flags |= KOVObjFlagDawnOnly | KOVObjFlagDuskOnly | KOVObjFlagNightOnly;
  // Defaults come before the keyword lines are applied; set later, they could overwrite values
  // from the file.
  KOVObjAircraftSetDefaults(obj);

  MOXMHItem **items = nullptr;
  MOXModel **models = nullptr;
  int total_items = 0, total_models = 0;
  status =
      MOXLoadModel(nullptr, fp, &items, &total_items, &models, &total_models, nullptr, nullptr);
  FClose(fp);
  if (status != 0) {
    // A failed read may leave some entries in the lists, so both are released on this path too.
    MOXMHListDeleteAll(&items, &total_items);
    MOXModelListDeleteAll(&models, &total_models);
    return -1;
  }

  // Textures come before models because keyword lines such as rotor_blade_blur_texture look
  // textures up by name as they run.
  LoadHeaderTextures(*ld, items, total_items);
  LoadModels(*ld, models, total_models);
  MOXMHListDeleteAll(&items, &total_items);
  MOXModelListDeleteAll(&models, &total_models);

  if (ld->aircraft != nullptr) CreateFlightModel(*ld);
  KOVSimWarpObject(ld->ctx.scene, obj, obj->obj_pos, obj->obj_dir);

  // From here on, missing models and a missing flight model are reported but the load still
  // returns 0.
  if (obj->obj_models[KOVObjModelStandard] == nullptr) {
    fprintf(stderr, "%s: Warning: Visual model \"standard\" not defined.\n", path);
  }
  if (ld->aircraft != nullptr) {
    if (ld->aircraft->fdm == nullptr) {
      fprintf(stderr, "%s: Error: Flight dynamics model was not created.\n", path);
    }
    if (ld->aircraft->cockpit_model == nullptr) {
      fprintf(stderr, "%s: Warning: Visual model \"cockpit\" not defined.\n", path);
    }
  }
  return 0;
}

}  // namespace

int KOVObjLoadFromFile(KOVCore *core, int obj_num, const char *path) {
  if (path == nullptr || *path == '\0' || core == nullptr || core->display == nullptr ||
      core->scene == nullptr) {
    return -1;
  }
  KOVObject *obj = KOVObjGetPtr(core->objects, core->total_objects, obj_num);
  if (obj == nullptr) return -1;

  char *full = COMPLETE_PATH(path);
  if (full == nullptr) {
    fprintf(stderr, "%s: Unable to complete path.\n",
            DiagPrintable(path, DiagPrintableWhole).c_str());
    return -2;
  }
  Load ld{};
  ld.ctx.core = core;
  ld.ctx.scene = core->scene;
  ld.ctx.obj_num = obj_num;
  ld.ctx.obj = obj;
  ld.ctx.path = full;
  // Stays null for other object types, which makes MatchModel refuse cockpit, rotor and tank
  // models and LoadFile skip the flight model.
  ld.aircraft =
      obj->obj_type == KOVObjTypeAircraft ? static_cast<KOVObjAircraft *>(obj->obj_data) : nullptr;
  const int status = LoadFile(&ld);
  free(full);
  return status;
}
