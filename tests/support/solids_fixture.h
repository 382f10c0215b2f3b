// A running kernel session with the solid entities and deferred loading started, a millimetre
// work part, and solid entities (a body with its face and edge entities) made for kernel bodies
// the way the creation code makes them. Also a small persistent class holding kernel references.
#pragma once

#include <entity/solid_topol.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gtest/gtest.h>
#include <kora/om.h>
#include <qgload.h>

#include <string>
#include <vector>

namespace solids_fixture {

// "Kora::SolidsTestRef": a stored object with two kernel references, as host features hold them.
class TestRef : public Kora::OM::StorableObject {
 public:
  TestRef(Kora::OM::ClassIdentifier class_id, void* argument) : Kora::OM::StorableObject(class_id, argument) {}
  int32_t face_ref = 0;
  int32_t edge_ref = 0;
  static Kora::OM::AttributeId face_refAttId;
  static Kora::OM::AttributeId edge_refAttId;
};
extern Kora::OM::ClassIdentifier TestRefClassId;

// A body entity and its elements, with the kernel body they stand for.
struct SolidEntities {
  int kernel_body = 0;
  unsigned int body = 0;
  std::vector<unsigned int> faces;  // in kernel order
  std::vector<unsigned int> edges;
};

class SolidsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A block and a cylinder (metres) in the part's partition.
  int MakeBlock();
  int MakeCylinder();
  // Gives the body a new kernel body, as an edit of it does: a block of the given length (metres)
  // at MakeBlock's place, moved along x by `shift`. Answers the new kernel body.
  int Reshape(unsigned int body, double length, double shift = 0.0);
  // The same edit of the solids made by MakeSolids, as an edit that keeps the body's faces and
  // edges does: the body, its faces and its edges take the new block's, position by position.
  int ReshapeKeepingElements(const SolidEntities& solids, double length);
  // Makes the entities of the kernel body and gives it the body id.
  SolidEntities MakeSolids(int kernel_body, int body_id);
  // A feature of the part that makes the body: its body reference, and a face label of the
  // feature naming each face.
  tag_t MakeFeature(tag_t part, const SolidEntities& solids, const char* name);
  TestRef* MakeRef(int face, int edge);
  // A body occurrence in the work part whose prototype is the given entity.
  unsigned int Occurrence(unsigned int prototype);
  static std::vector<int> KernelFaces(int body);
  static std::vector<int> KernelEdges(int body);
  static unsigned int Look(int kernel_tag);
  // A fresh file name in the test's temporary folder.
  std::string FileName(const char* leaf);

  tag_t part_ = 0;
  int saved_level_ = 0;
  std::string dir_;
};

}  // namespace solids_fixture
