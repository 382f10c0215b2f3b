// The host geometry library on its own: class codes of interface curves and surfaces, registered
// edges and faces, the switch, and solid entities told by the registered function.
#include <gemkor/qw_types.h>
#include <gtest/gtest.h>
#include <kora/geometry_if.h>

namespace {

using namespace Kora::Geometry;

// Every type is listed with its code, since the conversion is not a plain offset everywhere:
// Polyline and Mesh fall outside the 3000 and 4000 ranges, and Other gives 3000 for a curve but 0
// for a surface.
TEST(GeometryIfTest, InterfaceTypesConvertToKernelClassCodes) {
  const std::pair<ICurveType, int> curves[] = {{ICurveType::Line, 3001},    {ICurveType::Circle, 3002},
                                               {ICurveType::Ellipse, 3003}, {ICurveType::Intersection, 3004},
                                               {ICurveType::BCurve, 3005},  {ICurveType::SPCurve, 3006},
                                               {ICurveType::Foreign, 3007}, {ICurveType::ConstantParameter, 3008},
                                               {ICurveType::Trimmed, 3009}, {ICurveType::Polyline, 100007},
                                               {ICurveType::Other, 3000}};
  for (const auto& [type, code] : curves) EXPECT_EQ(InterfaceUtils::ConvertICurveTypeToQwClass(type), code);
  const std::pair<ISurfaceType, int> surfaces[] = {
      {ISurfaceType::Plane, 4001},  {ISurfaceType::Cylinder, 4002}, {ISurfaceType::Cone, 4003},
      {ISurfaceType::Sphere, 4004}, {ISurfaceType::Torus, 4005},    {ISurfaceType::BSurface, 4006},
      {ISurfaceType::Blend, 4007},  {ISurfaceType::Offset, 4008},   {ISurfaceType::Swept, 4009},
      {ISurfaceType::Swung, 4010},  {ISurfaceType::Foreign, 4011},  {ISurfaceType::Mesh, 100001},
      {ISurfaceType::Other, 0}};
  for (const auto& [type, code] : surfaces) EXPECT_EQ(InterfaceUtils::ConvertISurfaceTypeToQwClass(type), code);
}

// The tags are plain numbers with no objects behind them, so all answers come from the registry.
// Entries stay until Remove is called, which is why the test ends by taking both out.
TEST(GeometryIfTest, RegisteredEntitiesAnswerWhatWasRegisteredUntilRemoved) {
  const tag_t edge = 0x7ee00001u, face = 0x7ee00002u;
  ICurveData line;
  line.type = ICurveType::Line;
  line.end[0] = 5.0;
  Factory::RegisterEdge(edge, &line);
  IFaceData plane;
  plane.surface.type = ISurfaceType::Plane;
  Factory::RegisterFace(face, plane);
  EXPECT_TRUE(Factory::IsEdge(edge));
  EXPECT_FALSE(Factory::IsFace(edge));
  EXPECT_TRUE(Factory::IsFace(face));
  // The edge object is a temporary that dies with this statement, so the curve must remain usable
  // without it.
  std::unique_ptr<ICurve> curve = Factory::GetEdge(edge)->GetCurve(OptionsFactory::GetEdgeGeometryOptions());
  ASSERT_TRUE(curve);
  double s[3], e[3], c[3], a[3], r[3], radius = -1;
  curve->GetEndPoints(s, e);
  EXPECT_EQ(e[0], 5.0);
  // A line has no circle data. The refusal is a false return that leaves the radius at its
  // starting -1.
  EXPECT_FALSE(curve->GetCircleData(c, a, r, &radius));
  EXPECT_EQ(radius, -1);
  double box[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_FALSE(Factory::GetFace(face)->GetBox(box));  // no box registered
  EXPECT_EQ(box[0], 7);
  Factory::RegisterEdge(edge, nullptr);  // replaced: an edge without geometry
  EXPECT_EQ(Factory::GetEdge(edge)->GetCurve(EdgeGeometryOptions{}), nullptr);
  Factory::Remove(edge);
  Factory::Remove(face);
  EXPECT_FALSE(Factory::IsEdge(edge));
  // After removal the factory hands out a null pointer, unlike the edge registered without
  // geometry, which existed but had no curve.
  EXPECT_EQ(Factory::GetEdge(edge), nullptr);
  EXPECT_EQ(Factory::GetFace(face), nullptr);
}

// Knows two tags, one as an edge (5002) and one as a face (5004). The return value 0 means that
// the entity is no solid topology.
int FakeSolids(tag_t entity, int* kernel_tag) {
  *kernel_tag = 0;  // solid entities without kernel entities
  if (entity == 0x7ee00010u) return 5002;
  if (entity == 0x7ee00011u) return 5004;
  return 0;
}

TEST(GeometryIfTest, SolidEntitiesAreKnownThroughTheRegisteredFunction) {
  // The switch is off by default, and the test turns it off again for those that follow.
  EXPECT_FALSE(UseInterfacesForSolidsInAutoTests());
  SetUseInterfacesForSolidsInAutoTests(true);
  EXPECT_TRUE(UseInterfacesForSolidsInAutoTests());
  SetUseInterfacesForSolidsInAutoTests(false);

  // The former function is kept because the registration is global and has to be restored.
  const SolidTopolFn former = RegisterSolidTopolFn(FakeSolids);
  EXPECT_TRUE(Factory::IsEdge(0x7ee00010u));
  EXPECT_FALSE(Factory::IsFace(0x7ee00010u));
  EXPECT_TRUE(Factory::IsFace(0x7ee00011u));
  EXPECT_FALSE(Factory::IsEdge(0x7ee00012u));
  // Without a kernel edge the edge has no curve; without a kernel face the face has no box.
  std::unique_ptr<IEdge> edge = Factory::GetEdge(0x7ee00010u);
  ASSERT_TRUE(edge);
  EXPECT_EQ(edge->GetCurve(EdgeGeometryOptions{}), nullptr);
  std::unique_ptr<IFace> face = Factory::GetFace(0x7ee00011u);
  ASSERT_TRUE(face);
  double box[6];
  EXPECT_FALSE(face->GetBox(box));
  // A surface object is returned even without a kernel face; its type Other tells that nothing is
  // known about it.
  EXPECT_EQ(face->GetSurface()->GetType(), ISurfaceType::Other);
  // Registering returns the function being replaced, so this line both restores the former one and
  // checks which was active. The fake edge must then be unknown again.
  EXPECT_EQ(RegisterSolidTopolFn(former), FakeSolids);
  EXPECT_FALSE(Factory::IsEdge(0x7ee00010u));
}

}  // namespace
