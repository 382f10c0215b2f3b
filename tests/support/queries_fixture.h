// A kernel session with host parts holding solid bodies: kernel bodies made in metres and
// their host body, face and edge entities entered in the kernel tag table.
#pragma once

#include <entity/solid_topol.h>
#include <gemkor_session.h>
#include <gtest/gtest.h>
#include <kernel/kernel_session.h>
#include <kernel/kernel_tag_table.h>
#include <kora/context.h>
#include <kora/part.h>
#include <kora/tag.h>

#include <map>
#include <string>
#include <vector>

struct QueriesSolid {
  tag_t body = NULL_TAG;
  int kernel_body = 0;
  std::vector<tag_t> faces;  // in the kernel's face order
  std::vector<tag_t> edges;  // in the kernel's edge order
  std::map<int, tag_t> by_kernel_tag;
};

class QueriesFixture : public ::testing::Test {
 public:
  // A standalone kernel B-surface of kernel vertices (v fastest) and distinct knots with their
  // multiplicities; the caller deletes it.
  static int KernelBsurf(int nu, int nv, int du, int dv, std::vector<double> vertex, std::vector<double> uk,
                         std::vector<int> um, std::vector<double> vk, std::vector<int> vm, bool u_periodic,
                         bool rational = false);

 protected:
  void SetUp() override;
  void TearDown() override;

  // A part of the units, made the work part.
  tag_t MakePart(PART_units_t units);
  // Host solid entities in the part for a kernel body.
  QueriesSolid MakeSolid(tag_t part, int kernel_body);
  // Gives the solid's body, face and edge entities their legacy record types, for routines that
  // tell them apart by entity type and subtype.
  static void MarkSolidRecordTypes(const QueriesSolid& solid);
  // Kernel primitives, lengths in metres, based on the world frame moved to the origin.
  static int KernelBlock(double x, double y, double z, double ox = 0, double oy = 0, double oz = 0);
  static int KernelCylinder(double r, double h, double ox = 0, double oy = 0, double oz = 0);
  static int KernelSphere(double r);
  // A kernel sheet body on the surface over its whole parameter box, deleted at the end.
  int KernelSheet(int surface);
  // The names of the kernel's files in its temporary directory that begin with the prefix, sorted;
  // the files are removed.
  static std::vector<std::string> TakeKernelFiles(const std::string& prefix);
  // Expects one debug log of a kernel routine written for a host entity since the last take
  // ("<routine>_<unique name>_<tag>"), and removes it.
  static void ExpectOneDebugLog(const char* routine, tag_t entity);

  std::vector<tag_t> parts_;
  std::vector<int> kernel_bodies_;  // deleted at the end, so that leak checks see only a test's own
  int saved_level_ = 0;
};
