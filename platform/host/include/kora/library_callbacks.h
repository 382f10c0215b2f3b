// Interfaces that host libraries offer one another without linking: an object registered under
// a name (by convention the run-time type name of its interface) that another library looks up.
// Also the host's interface of the modelling library, ILibBrakka.
#pragma once

#include <kora/tag.h>

namespace Kora::System {

// Registers `object` under `name` for the registrant's lifetime; a later registrant of the same
// name replaces it until it goes.
class LibraryCallbackRegistrant {
 public:
  LibraryCallbackRegistrant(const char* name, void* object);
  ~LibraryCallbackRegistrant();
  LibraryCallbackRegistrant(const LibraryCallbackRegistrant&) = delete;
  // The interface registered under the name (the interface's type name), or null.
  static void* Find(const char* name);
  template <class Interface>
  static Interface* Find(const char* name) {
    return static_cast<Interface*>(Find(name));
  }
  LibraryCallbackRegistrant& operator=(const LibraryCallbackRegistrant&) = delete;

 private:
  const char* name_;
  void* object_;
};

// The object registered under the name, or null.
void* LIBRARY_CALLBACKS_find(const char* name);

}  // namespace Kora::System

struct OPCS_data;

namespace Kora::System {

// What other host libraries call in the modelling library. Registered under
// typeid(ILibBrakka).name().
class ILibBrakka {
 public:
  virtual void MakeKernelCurve(const tag_t* curve, int* kernel_curve, int* ifail) = 0;
  virtual void TranslateKernelCurve(const int* kernel_curve, const double* interval, const int* sense,
                                    void* curve_struct, int* curve_type, tag_t* curve, double* tolerance, int* ifail,
                                    int create_entity) = 0;
  virtual tag_t CreateCurveFromKernelCurve(int kernel_curve) = 0;
  virtual void RegenerateObject(tag_t object) = 0;
  virtual void CreateColouredPoint(tag_t part, const double coordinates[3], const char* colour_name, tag_t* point) = 0;
  virtual void CreatePoint(tag_t part, const double coordinates[3], tag_t* point) = 0;
  virtual void CreateLine(tag_t part, const double coordinates[6], tag_t* line) = 0;
  virtual tag_t AskWorkPart() = 0;
  virtual void InitOptimizeOption(OPCS_data* options) = 0;
  virtual void FixupDataForConnectedCurves(int* count, tag_t* curves, int* senses, double* points, double* tolerance,
                                           int* options, int* n_fixed, tag_t* fixed, int* ifail) = 0;
  virtual void PrintEvaluator(tag_t object) = 0;

 protected:
  ~ILibBrakka() = default;
};

}  // namespace Kora::System

namespace Kora::System {

// What the host's sketch integration library offers the link update, registered under
// typeid(ISketchIntegration).name() while that library is loaded.
class ISketchIntegration {
 public:
  // Answers one of the library's numbered state questions; 90: a sketch edit is in progress that
  // settles product interface statuses itself when it ends.
  virtual bool AskState(int question) const = 0;

 protected:
  ~ISketchIntegration() = default;
};

}  // namespace Kora::System
