// The library-interface object through which other host libraries call into the library.
#pragma once

#include <kora/library_callbacks.h>

namespace Kora::System {

class LibBrakkaImpl final : public ILibBrakka {
 public:
  void MakeKernelCurve(const tag_t* curve, int* kernel_curve, int* ifail) override;
  void TranslateKernelCurve(const int* kernel_curve, const double* interval, const int* sense, void* curve_struct,
                            int* curve_type, tag_t* curve, double* tolerance, int* ifail, int create_entity) override;
  tag_t CreateCurveFromKernelCurve(int kernel_curve) override;
  void RegenerateObject(tag_t object) override;
  void CreateColouredPoint(tag_t part, const double coordinates[3], const char* colour_name, tag_t* point) override;
  void CreatePoint(tag_t part, const double coordinates[3], tag_t* point) override;
  void CreateLine(tag_t part, const double coordinates[6], tag_t* line) override;
  tag_t AskWorkPart() override;
  void InitOptimizeOption(OPCS_data* options) override;
  void FixupDataForConnectedCurves(int* count, tag_t* curves, int* senses, double* points, double* tolerance,
                                   int* options, int* n_fixed, tag_t* fixed, int* ifail) override;
  void PrintEvaluator(tag_t object) override;
};

// The name the object is registered under (the run-time type name of ILibBrakka).
const char* LIBBRAKKA_interface_name();

}  // namespace Kora::System

// Host error raised by the operations whose routines this build does not have yet.
constexpr int LIBBRAKKA_ERR_NOT_AVAILABLE = 610099;
