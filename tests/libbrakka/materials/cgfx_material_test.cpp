// Cg effect materials: attribute lists built from effect descriptions, values written into the
// effect and the light direction, renderer user data both ways, copies, names and filing.
#include <cg/cgGL.h>
#include <kora/error.h>
#include <kora/part_files.h>
#include <kora/sh_lwa_user_data.h>
#include <kora/sm.h>

#include <array>
#include <string>
#include <vector>

#include "mattex_fixture.h"

namespace cgfx_material_test {
namespace {

using namespace Kora::Display;

// Compiles Cg effect descriptions in a fresh context for each test, imports them into material
// entities and checks what the material makes of them: its attribute list, the values it writes
// back, the data it exchanges with the renderer, its copies and its names. The usual path is
// Effect, then Imported, then a lookup by parameter name with Attribute. All the tests use this
// one description, so its parameters and their order are a shared expectation: adding or moving
// one changes the name lists and the count of seven entries. Effects live as long as the context,
// and process-wide state is put back in TearDown.
const char* const kEffect = R"(
  float2 offset;
  float hidden < string UIWidget = "None"; >;
  float shininess < string UIWidget = "Slider"; float UIMax = 10; string UIName = "Shine"; > = 2;
  struct { float3 diffuse < string UIWidget = "None"; >; float power < string UIWidget = "None"; > = 3; } material;
  struct { float3 diffuse; } other;
  int count = 7;
  texture diffuseTex < string ResourceName = "wood.png"; >;
  texture plainTex;
  string label < float UIName = 5; >;
  float4 sun : LIGHTDIRECTION = {5, 5, 5, 2};
  float4x4 world;
  sampler2D ColorSampler = sampler_state { MinFilter = Linear; };
)";

class CgfxMaterials : public mattex_test::MattexFixture {
 protected:
  // The base fixture comes up first and goes down last, so the context exists only while the base
  // fixture's part is there.
  void SetUp() override {
    MattexFixture::SetUp();
    context_ = cgCreateContext();
  }
  // Destroying the context also destroys the effects created in it, which is why no test destroys
  // an effect itself. The checking level is a global that outlives the test, so it is put back
  // here for the tests that follow.
  void TearDown() override {
    cgDestroyContext(context_);
    MACH__checking_level = checking_;
    MattexFixture::TearDown();
  }
  // A description that does not compile fails the test with the Cg compiler's listing. The
  // expectation is not fatal because a function that returns a value cannot use ASSERT, so the
  // caller then gets the null effect.
  CGeffect Effect(const char* description) {
    CGeffect effect = cgCreateEffect(context_, description, nullptr);
    EXPECT_NE(effect, nullptr) << cgGetLastListing(context_);
    return effect;
  }
  // A Cg effect material entity named `name`, its attributes imported from the effect.
  CgfxMaterial* Imported(const char* name, CGeffect effect) {
    // make_unique value-initialises the record, so the fields not set here do not hold leftover
    // memory when the create call reads them.
    auto d = std::make_unique<SH_material_s>();
    // snprintf cuts a name that is too long for the field and still ends it with a null character.
    std::snprintf(d->name, sizeof d->name, "%s", name);
    d->material_type = 2;
    d->reflectance_shader_type = mattex::kCgfxReflectanceType;
    tag_t tag = NULL_TAG;
    MATTEX_create_material(d.get(), &tag);
    // Creation answers with a tag only; the tests need the object, so the tag is resolved under
    // the class the material is expected to have.
    auto* material = Kora::OM::TagToTypedPointer<CgfxMaterial>(tag, CgfxMaterialClassId);
    EXPECT_NE(material, nullptr);
    // The import takes the address of the effect handle, so a null handle can be passed as well as
    // a null address; ImportKeeps... passes the former.
    material->ImportCgfxMaterial(&effect, "look.cgfx", nullptr);
    return material;
  }
  // Keeps the list's own order, so comparing two results checks the order of the attributes as
  // well as their names.
  static std::vector<std::string> Names(const CgfxMaterial* material) {
    std::vector<std::string> names;
    for (const CgfxAttribute* a : material->GetAttributeObjectsRange()) names.push_back(a->GetParameterName());
    return names;
  }
  // Finds the first attribute of that name and casts it. Null means either that no attribute has
  // the name or that it is of another class: asking for "count" as a CgfxAttributeFloat gives null
  // although "count" is in the list. A test that gets a value back has therefore checked the class
  // too.
  template <class T>
  static T* Attribute(const CgfxMaterial* material, const std::string& name) {
    for (CgfxAttribute* a : material->GetAttributeObjectsRange()) {
      if (name == a->GetParameterName()) return dynamic_cast<T*>(a);
    }
    return nullptr;
  }
  // Serves as a test of existence: the tag stays NULL_TAG unless the lookup sets it. The
  // description has to be passed but is not looked at.
  static tag_t TextureNamed(const char* name) {
    auto description = std::make_unique<SH_texture_s>();
    tag_t texture = NULL_TAG;
    MATTEX__find_texture_by_name(name, &texture, description.get());
    return texture;
  }
  // The array starts as zeros, so components the parameter does not have read as 0: a float3 of
  // -1, -2, 0 comes back as {-1, -2, 0, 0}. The last 0 then says nothing about the effect.
  static std::array<float, 4> Floats(CGparameter parameter) {
    std::array<float, 4> values{};
    cgGetParameterValuefc(parameter, 4, values.data());
    return values;
  }

  CGcontext context_ = nullptr;
  // Initialised when the fixture object is constructed, before SetUp and the test body, so it
  // holds the level from before a test changes it.
  const int checking_ = MACH__checking_level;
};

// Seven entries come out of the description. Left out are the float2, the parameter whose widget
// is "None", the struct not called material, the texture without a file annotation, the matrix and
// the sampler. Members of the struct are listed as "material." plus their own name.
TEST_F(CgfxMaterials, ImportKeepsAdjustableParametersAndTheMaterialStructInEffectOrder) {
  CGeffect effect = Effect(kEffect);
  CgfxMaterial* material = Imported("brass", effect);
  EXPECT_STREQ(material->GetCgFXFileName(), "look.cgfx");
  EXPECT_EQ(Names(material), (std::vector<std::string>{"shininess", "material.diffuse", "material.power", "count",
                                                       "diffuseTex", "label", "sun"}));

  auto* shine = Attribute<CgfxAttributeFloat>(material, "shininess");
  ASSERT_NE(shine, nullptr);
  EXPECT_STREQ(shine->GetUILabel(), "Shine");
  EXPECT_FLOAT_EQ(shine->GetValue(), 2.0f);
  EXPECT_TRUE(shine->GetUseGUIScale());
  // The effect gives only UIMax = 10; the minimum 0 and the step 0.1 are what the attribute gets
  // when those annotations are missing.
  EXPECT_FLOAT_EQ(shine->GetScaleRangeMin(), 0.0f);
  EXPECT_FLOAT_EQ(shine->GetScaleRangeMax(), 10.0f);
  EXPECT_FLOAT_EQ(shine->GetScaleStep(), 0.1f);
  // Struct members are kept although their widgets say none; the diffuse member is a colour.
  auto* diffuse = Attribute<CgfxAttributeFloat3>(material, "material.diffuse");
  ASSERT_NE(diffuse, nullptr);
  EXPECT_TRUE(diffuse->GetUseColorGUI());
  EXPECT_STREQ(diffuse->GetUILabel(), "material.diffuse");
  auto* power = Attribute<CgfxAttributeFloat>(material, "material.power");
  ASSERT_NE(power, nullptr);
  // Without a slider widget the range keeps its default maximum of 1; it is not widened for the
  // initial value 3 in the effect.
  EXPECT_FALSE(power->GetUseGUIScale());
  EXPECT_FLOAT_EQ(power->GetScaleRangeMax(), 1.0f);
  EXPECT_EQ(Attribute<CgfxAttributeInteger>(material, "count")->GetValue(), 7);
  // The value comes from the ResourceName annotation, not from the texture parameter itself.
  EXPECT_STREQ(Attribute<CgfxAttributeString>(material, "diffuseTex")->GetValue(), "wood.png");
  // A name annotation without a text leaves the label empty; an unset string reads as "".
  auto* label = Attribute<CgfxAttributeString>(material, "label");
  EXPECT_STREQ(label->GetUILabel(), "");
  EXPECT_STREQ(label->GetValue(), "");
  EXPECT_STREQ(label->GetSemanticName(), "");
  auto* sun = Attribute<CgfxAttributeFloat4>(material, "sun");
  // The LIGHTDIRECTION semantic makes the attribute insensitive in the interface; it is still
  // listed and still takes its initial value from the effect.
  EXPECT_TRUE(sun->GetMakeUIInsensitive());
  float values[4];
  sun->AskValues(values);
  EXPECT_EQ(std::vector<float>(values, values + 4), (std::vector<float>{5, 5, 5, 2}));
  for (const CgfxAttribute* a : material->GetAttributeObjectsRange()) EXPECT_EQ(a->AskParentCgfxMaterial(), material);

  // A new import empties the list but leaves deleting its objects to DeleteAttributeObjects.
  CGeffect bare = Effect("float2 offset; float hidden < string gui = \"none\"; >;");
  // Fetched before the next import, because the emptied list no longer leads to the old object.
  // The bare effect adds nothing: a float2 is not listed, and "none" hides a parameter in lower
  // case and under the gui name too.
  CgfxAttribute* earlier = material->GetAttributeObjects(0);
  material->ImportCgfxMaterial(&bare, "bare.cgfx", nullptr);
  EXPECT_EQ(material->GetAttributeObjectsCount(), 0);
  EXPECT_TRUE(OM_is_valid_pointer(earlier));
  material->ImportCgfxMaterial(&effect, "look.cgfx", nullptr);
  CgfxAttribute* current = material->GetAttributeObjects(0);
  // Unlike an import, this call deletes the objects as well as emptying the list, so the pointer
  // taken just before becomes invalid.
  material->DeleteAttributeObjects();
  EXPECT_FALSE(OM_is_valid_pointer(current));
  EXPECT_EQ(material->GetAttributeObjectsCount(), 0);
  // A null effect handle leaves the material as it was: the file name passed with it is not
  // stored.
  CGeffect none = nullptr;
  material->ImportCgfxMaterial(&none, "ignored.cgfx", nullptr);
  EXPECT_STREQ(material->GetCgFXFileName(), "look.cgfx");
}

// Writing takes positions from 0 up to the count, where the count itself appends; reading takes
// only positions below the count. With one entry, position 1 can be written but not read, and
// position 2 is refused by both.
TEST_F(CgfxMaterials, TheListIsIndexCheckedAndTheBaseClassHasNoValue) {
  CgfxMaterial* material = CgfxMaterialFactory::Create();
  EXPECT_EQ(material->GetAttributeObjectsCount(), 0);
  CGeffect effect = Effect(kEffect);
  const CGparameter count = cgGetNamedEffectParameter(effect, "count");
  CgfxAttributeInteger* attribute = CgfxAttributeIntegerFactory::Create(material, &count);
  // Neither the list nor the counter moves for a null attribute, so a caller that numbers entries
  // with the counter gets no gap.
  int counter = 0;
  material->AddAttributeToArray(nullptr, &counter);
  EXPECT_EQ(counter, 0);
  material->SetAttributeObjects(0, attribute);  // the position past the end appends
  EXPECT_EQ(material->GetAttributeObjectsCount(), 1);
  try {
    material->SetAttributeObjects(2, attribute);
    // ADD_FAILURE records and goes on rather than throwing, so the handler below does not swallow
    // it.
    ADD_FAILURE() << "a position beyond the end was taken";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), OM_ERR_INDEX_OUT_OF_RANGE);
  }
  // The refused write must leave the list as it was, still with one entry.
  EXPECT_EQ(material->GetAttributeObjectsCount(), 1);
  EXPECT_THROW(material->GetAttributeObjects(1), Kora::Error::Exception);
  try {
    // The qualified name switches off virtual dispatch, so the base class's version runs on an
    // integer attribute. Its error has to name both the abstract method and the object's real
    // class, which is what the two searches in the message check.
    attribute->CgfxAttribute::UpdateParameterValueofType(&count);
    ADD_FAILURE() << "the abstract operation ran";
  } catch (const Kora::Error::Exception& e) {
    EXPECT_EQ(e.askCode(), OM_ERR_ABSTRACT_METHOD);
    EXPECT_NE(std::string(e.what()).find("CgfxAttribute::UpdateParameterValueofType"), std::string::npos);
    EXPECT_NE(std::string(e.what()).find("Kora::Display::CgfxAttributeInteger"), std::string::npos);
  }
}

TEST_F(CgfxMaterials, ValuesAreWrittenIntoTheEffectAndTheLightIsNegated) {
  CGeffect effect = Effect(kEffect);
  CgfxMaterial* material = Imported("brass", effect);
  Attribute<CgfxAttributeFloat>(material, "shininess")->SetValue(4.5f);
  Attribute<CgfxAttributeInteger>(material, "count")->SetValue(-3);
  const float colour[3] = {0.1f, 0.2f, 0.3f};
  Attribute<CgfxAttributeFloat3>(material, "material.diffuse")->SetValues(colour);
  Attribute<CgfxAttributeString>(material, "diffuseTex")->SetValue("stone.png");
  // One call writes the whole list. The checks below read the effect's parameters instead of the
  // attributes, so they show that the values really arrived.
  material->UpdateMaterialDisplay(&effect);
  EXPECT_FLOAT_EQ(Floats(cgGetNamedEffectParameter(effect, "shininess"))[0], 4.5f);
  int count = 0;
  cgGetParameterValueic(cgGetNamedEffectParameter(effect, "count"), 1, &count);
  EXPECT_EQ(count, -3);
  EXPECT_FLOAT_EQ(Floats(cgGetNamedEffectParameter(effect, "material.diffuse"))[2], 0.3f);
  // A file name goes into the resource annotation, the parameter itself is left alone.
  const CGparameter texture = cgGetNamedEffectParameter(effect, "diffuseTex");
  EXPECT_STREQ(cgGetStringAnnotationValue(cgGetNamedParameterAnnotation(texture, "ResourceName")), "stone.png");

  // The sampler does not name diffuseTex in its state block, yet the image given for that texture
  // ends up on it, along with the one filter state it declares.
  const GLuint image = cgfxGLCreateTexture("stone.png");
  Attribute<CgfxAttributeString>(material, "diffuseTex")->UpdateTexture(&effect, image);
  EXPECT_EQ(cgGLGetTextureParameter(cgGetNamedEffectParameter(effect, "ColorSampler")), image);
  EXPECT_EQ(cgfxGLAskAppliedSamplerStates(image), "MinFilter=Linear\n");
  cgfxGLDeleteTexture(image);

  // Traces of rounding vanish; the fourth component is kept.
  EXPECT_TRUE(material->UpdateLighting(&effect, 0.0, -1e-16, 1.0));
  float sun[4];
  Attribute<CgfxAttributeFloat4>(material, "sun")->AskValues(sun);
  // The direction (0, -1e-16, 1) is negated to (0, 1e-16, -1) and the trace of 1e-16 becomes 0;
  // the 2 is the fourth component from the effect's {5, 5, 5, 2}. The comparison takes -0 and 0 as
  // equal, so the sign of a zero is not tested.
  EXPECT_EQ(std::vector<float>(sun, sun + 4), (std::vector<float>{0, 0, -1, 2}));
  // The light goes to both places, the attribute and the effect, without a call of
  // UpdateMaterialDisplay in between.
  EXPECT_EQ(Floats(cgGetNamedEffectParameter(effect, "sun")), (std::array<float, 4>{0, 0, -1, 2}));

  // The semantic LIGHTDIRECTION is preferred although DIRECTION stands first. The 1e-15 is also
  // dropped as a trace.
  CGeffect three = Effect("float3 light : DIRECTION; float3 other : LIGHTDIRECTION;");
  CgfxMaterial* lit = Imported("lit", three);
  EXPECT_TRUE(lit->UpdateLighting(&three, 1.0, 2.0, 1e-15));
  EXPECT_EQ(Floats(cgGetNamedEffectParameter(three, "other")), (std::array<float, 4>{-1, -2, 0, 0}));
  CGeffect dark = Effect("float3 tint;");
  EXPECT_FALSE(Imported("dark", dark)->UpdateLighting(&dark, 1, 1, 1));
  // This effect does have a light parameter, but its widget "None" kept it out of the attribute
  // list, and without an attribute the answer is false.
  CGeffect unlisted = Effect("float3 sun : LIGHTDIRECTION < string UIWidget = \"None\"; >;");
  EXPECT_FALSE(Imported("unlisted", unlisted)->UpdateLighting(&unlisted, 1, 1, 1));

  // An attribute of another value class than the parameter's type takes nothing and writes nothing.
  CGeffect four = Effect("float4 sun : LIGHTDIRECTION = {5, 5, 5, 2};");
  CgfxMaterial* mixed = Imported("mixed", four);
  CGeffect narrow = Effect("float3 sun : LIGHTDIRECTION;");
  // The material was imported from the float4 effect and is now given a float3 of the same name.
  // The answer is still true, so true does not tell the caller that a value was written.
  EXPECT_TRUE(mixed->UpdateLighting(&narrow, 1, 1, 1));
  Attribute<CgfxAttributeFloat4>(mixed, "sun")->AskValues(sun);
  EXPECT_EQ(std::vector<float>(sun, sun + 4), (std::vector<float>{5, 5, 5, 2}));
  EXPECT_EQ(Floats(cgGetNamedEffectParameter(narrow, "sun")), (std::array<float, 4>{0, 0, 0, 0}));
}

// Each entry is called "Kora:" plus the parameter name. A single float is stored as a float and a
// vector as text with its components joined by colons.
TEST_F(CgfxMaterials, RendererUserDataCarriesTheValuesBothWays) {
  CGeffect effect = Effect(kEffect);
  CgfxMaterial* source = Imported("brass", effect);
  const float colour[3] = {0.5f, 0.25f, 1.0f};
  Attribute<CgfxAttributeFloat3>(source, "material.diffuse")->SetValues(colour);
  Attribute<CgfxAttributeInteger>(source, "count")->SetValue(11);
  Attribute<CgfxAttributeFloat>(source, "shininess")->SetValue(4.5f);
  Attribute<CgfxAttributeString>(source, "diffuseTex")->SetValue("stone.png");
  SH_LWA_user_data_s* data = SH_create_LWA_user_data();
  source->OutputAttributesToLWAUserData(data);
  float shininess = 0;
  EXPECT_TRUE(SH_get_LWA_float_user_data_value(data, "Kora:shininess", &shininess));
  EXPECT_FLOAT_EQ(shininess, 4.5f);
  // The text returned belongs to the caller and has to be released with SM_free.
  char* texture = SH_get_LWA_string_user_data_value(data, "Kora:diffuseTex");
  EXPECT_STREQ(texture, "stone.png");
  SM_free(texture);
  const std::vector<std::string> names = SH_ask_LWA_user_data_names(data);
  // One entry for each listed attribute and none besides: the material's own technique name and
  // texture space add nothing here.
  EXPECT_EQ(names.size(), 7u);
  char* text = SH_get_LWA_string_user_data_value(data, "Kora:material.diffuse");
  EXPECT_STREQ(text, "0.5:0.25:1");
  SM_free(text);
  text = SH_get_LWA_string_user_data_value(data, "Kora:sun");
  EXPECT_STREQ(text, "5:5:5:2");
  SM_free(text);

  // A second material with attribute objects of its own, so values set on the first reach it by
  // way of the user data.
  CgfxMaterial* target = Imported("copper", effect);
  // These two names match no attribute of the effect; the material takes them into its own fields.
  SH_copy_string_data_to_LWA_user_data(data, "Kora:current_technique_name", "glossy");
  SH_copy_int_data_to_LWA_user_data(data, "Kora:texture_space_type", 4);
  std::vector<const char*> entries;
  std::vector<std::string> all = SH_ask_LWA_user_data_names(data);
  all.push_back("Kora:");
  all.push_back("Kora:unknown");
  // The pointers refer into the strings of the vector, so it must be complete by now: a later
  // push_back could move the strings and leave them dangling. The two names added last have no
  // data behind them and must be passed over without harm to the rest.
  for (const std::string& name : all) entries.push_back(name.c_str());
  target->SetAttributesWithLWAUserDataValues(target->askTag(), data, static_cast<int>(entries.size()), entries.data());
  float read[3];
  Attribute<CgfxAttributeFloat3>(target, "material.diffuse")->AskValues(read);
  EXPECT_EQ(std::vector<float>(read, read + 3), (std::vector<float>{0.5f, 0.25f, 1.0f}));
  EXPECT_EQ(Attribute<CgfxAttributeInteger>(target, "count")->GetValue(), 11);
  EXPECT_FLOAT_EQ(Attribute<CgfxAttributeFloat>(target, "shininess")->GetValue(), 4.5f);
  EXPECT_STREQ(Attribute<CgfxAttributeString>(target, "diffuseTex")->GetValue(), "stone.png");
  EXPECT_STREQ(target->GetCurrentTechniqueName(), "glossy");
  EXPECT_EQ(target->GetCgfxTextureSpaceType(), 4);

  struct Case {
    const char* text;
    std::vector<float> expected;
  };
  // The text is split at colons, and exactly three non-empty pieces are needed, otherwise the
  // attribute keeps its nines. A second component of 1e-20 is read as 0, while a first component
  // of 1e-20 is kept as it is; both results are pinned here.
  const Case cases[] = {
      {"0.5:1e-20:2", {0.5f, 0.0f, 2.0f}},
      {"0.5:2", {9, 9, 9}},    // too few pieces
      {"1:2:3:4", {9, 9, 9}},  // too many
      {"1e-20:1:1", {1e-20f, 1.0f, 1.0f}},
      {"::3:4::5:", {3, 4, 5}},  // empty pieces are skipped
  };
  auto* diffuse = Attribute<CgfxAttributeFloat3>(target, "material.diffuse");
  const char* entry = "Kora:material.diffuse";
  for (const Case& c : cases) {
    const float nines[3] = {9, 9, 9};
    // Set again for each case, so a refused text shows as 9, 9, 9 and not as the result of the
    // case before.
    diffuse->SetValues(nines);
    SH_copy_string_data_to_LWA_user_data(data, entry, c.text);
    target->SetAttributesWithLWAUserDataValues(target->askTag(), data, 1, &entry);
    diffuse->AskValues(read);
    EXPECT_EQ(std::vector<float>(read, read + 3), c.expected) << c.text;
  }

  // An attribute of the name takes the entry before the material does; another tag finds no attribute.
  CGeffect spaced = Effect("int texture_space_type = 1;");
  CgfxMaterial* holder = Imported("spaced", spaced);
  const char* space = "Kora:texture_space_type";
  // The entry still holds the 4 stored above. The attribute goes from 1 to 4 while the material's
  // own field stays 0.
  holder->SetAttributesWithLWAUserDataValues(holder->askTag(), data, 1, &space);
  EXPECT_EQ(Attribute<CgfxAttributeInteger>(holder, "texture_space_type")->GetValue(), 4);
  EXPECT_EQ(holder->GetCgfxTextureSpaceType(), 0);
  // With the part's tag the same entry passes by the attribute and reaches the material's field,
  // which changes from 0 to 4.
  holder->SetAttributesWithLWAUserDataValues(part_, data, 1, &space);
  EXPECT_EQ(holder->GetCgfxTextureSpaceType(), 4);
  SH_delete_LWA_user_data(data);
}

TEST_F(CgfxMaterials, CopiesOwnCopiesOfTheAttributesAndTheyAreFiledWithThePart) {
  CGeffect effect = Effect(kEffect);
  CgfxMaterial* source = Imported("brass", effect);
  Attribute<CgfxAttributeFloat>(source, "shininess")->SetValue(6.0f);
  tag_t copied = NULL_TAG;
  ES_copy_material_object(source->askTag(), &copied);
  auto* copy = Kora::OM::TagToTypedPointer<CgfxMaterial>(copied, CgfxMaterialClassId);
  ASSERT_NE(copy, nullptr);
  // Fatal on purpose: the loop below uses one index for both lists, so they have to be equally
  // long.
  ASSERT_EQ(Names(copy), Names(source));
  for (int i = 0; i < copy->GetAttributeObjectsCount(); ++i) {
    EXPECT_NE(copy->GetAttributeObjects(i), source->GetAttributeObjects(i));
    EXPECT_EQ(copy->GetAttributeObjects(i)->AskParentCgfxMaterial(), copy);
  }
  EXPECT_FLOAT_EQ(Attribute<CgfxAttributeFloat>(copy, "shininess")->GetValue(), 6.0f);
  EXPECT_TRUE(Attribute<CgfxAttributeFloat>(copy, "shininess")->GetUseGUIScale());
  EXPECT_STREQ(copy->GetCgFXFileName(), "look.cgfx");
  // Changing the copy must leave the source at 6, which shows that the two do not share a value.
  Attribute<CgfxAttributeFloat>(copy, "shininess")->SetValue(1.0f);
  EXPECT_FLOAT_EQ(Attribute<CgfxAttributeFloat>(source, "shininess")->GetValue(), 6.0f);

  // Deleting a material takes its attributes with it.
  CgfxAttribute* owned = copy->GetAttributeObjects(0);
  // This also leaves a single Cg material in the part, so the search after reopening can only find
  // the source.
  OM_delete_object(copy);
  EXPECT_FALSE(OM_is_valid_pointer(owned));

  const std::string file = (dir_ / "effects.prt").string();
  ASSERT_EQ(PART_save(part_, file.c_str()), 0) << PART_FILES_ask_last_failure().message;
  // Closing ends the life of the objects in the part, so pointers taken earlier must not be used
  // from here on. The reopened part is stored in part_ again, which keeps the fixture's handle
  // usable.
  PART_close(part_);
  ASSERT_EQ(PART_open(file.c_str(), &part_), 0) << PART_FILES_ask_last_failure().message;
  CgfxMaterial* reopened = nullptr;
  for (Kora::OM::Object* object : OM_ask_objects_of_class(CgfxMaterialClassId, true)) {
    reopened = static_cast<CgfxMaterial*>(object);
  }
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(Names(reopened), (std::vector<std::string>{"shininess", "material.diffuse", "material.power", "count",
                                                       "diffuseTex", "label", "sun"}));
  EXPECT_FLOAT_EQ(Attribute<CgfxAttributeFloat>(reopened, "shininess")->GetValue(), 6.0f);
  EXPECT_STREQ(Attribute<CgfxAttributeString>(reopened, "diffuseTex")->GetValue(), "wood.png");
  // The link back to the material has to be restored on loading, not just the values.
  EXPECT_EQ(reopened->GetAttributeObjects(0)->AskParentCgfxMaterial(), reopened);
  EXPECT_STREQ(reopened->GetCgFXFileName(), "look.cgfx") << "the material's own strings are filed too";
  // Filed as object-manager strings: a part file holds them under that kind.
  for (const Kora::OM::AttributeId* id : {&CgfxMaterial::m_cgfxArchiveMaterialFileNameAttId,
                                          &CgfxMaterial::m_cgfxFileNameAttId, &CgfxMaterial::m_currentTechniqueNameAttId}) {
    EXPECT_EQ(id->askKind(), OM_ATT_STRING) << id->askName();
  }
}

TEST_F(CgfxMaterials, NamesJournalIdentifiersAndRenaming) {
  CGeffect effect = Effect(kEffect);
  CgfxMaterial* material = Imported("brass", effect);
  EXPECT_EQ(material->GetSid().str(), "brass");
  // An attribute's identifier is the material's name, a colon and the parameter name, so it
  // depends on the material being named.
  EXPECT_EQ(material->GetAttributeObjects(0)->GetSid().str(), "brass:shininess");
  EXPECT_EQ(material->GetAttributeObjects(0)->ask_sid_context().name.str(), ".CgfxAttrs");
  char* journal = material->ask_journal_class_name();
  EXPECT_STREQ(journal, "QVOpen.Display.CgfxMattex");
  SM_free(journal);
  CgfxMaterial* unnamed = CgfxMaterialFactory::Create();
  // A material without a name answers with the text "None", not null, and that text too has to be
  // released.
  char* none = unnamed->GetMaterialName();
  EXPECT_STREQ(none, "None");
  SM_free(none);

  // The material "steel" blocks that name for materials. The texture "brass" shares the material's
  // name and is the one that may follow it, while the texture "grain" stands in its way for the
  // first renaming.
  NewMaterial("steel", 2);
  NewTexture("steel", 1);
  NewTexture("brass", 1);
  NewTexture("grain", 1);
  struct Case {
    const char* new_name;
    bool renamed;
  };
  // Blanks around the name are dropped first. What is left is refused if it is "none" in any of
  // the spellings tried here, the name of another material, or empty.
  const Case refused[] = {{"  none  ", false}, {"steel", false}, {"   ", false}};
  for (const Case& c : refused) EXPECT_EQ(material->SetMaterialName(c.new_name, "brass"), c.renamed) << c.new_name;
  // "grain" is a texture's name only: the material takes it, the texture of the old name does not.
  EXPECT_TRUE(material->SetMaterialName("grain", "brass"));
  EXPECT_EQ(material->GetSid().str(), "grain");
  EXPECT_NE(TextureNamed("brass"), NULL_TAG);
  // The name is stored without its blanks, as "oak". This time no texture has the new name, so the
  // texture "grain" is renamed along with the material.
  EXPECT_TRUE(material->SetMaterialName("  oak ", "grain"));
  EXPECT_EQ(material->GetSid().str(), "oak");
  EXPECT_EQ(TextureNamed("grain"), NULL_TAG);
  EXPECT_NE(TextureNamed("oak"), NULL_TAG);
}

TEST_F(CgfxMaterials, CheckedAssertionsReportAndTheCallGoesOn) {
  // The checks report only at a raised level. A reported assertion does not stop the call, so the
  // results are tested along with the number of reports.
  MACH__checking_level = 1;
  // The count runs on for the whole process, so the test compares the difference and not the
  // total.
  const int before = ERROR_ask_reported_assertions();
  CgfxMaterial* material = CgfxMaterialFactory::Create();
  CgfxAttributeFloat* attribute = CgfxAttributeFloatFactory::Create(material, nullptr);
  EXPECT_STREQ(attribute->GetParameterName(), "");
  EXPECT_EQ(attribute->AskParentCgfxMaterial(), nullptr);
  CGeffect effect = Effect(kEffect);
  CgfxMaterial* source = Imported("brass", effect);
  int counter = 0;
  material->AddAttributeToArray(attribute, &counter);
  material->CopyAttributeObjects(source);
  // The list ends up as long as the source's, seven and not eight: the attribute handed over
  // before does not stay beside the copies.
  EXPECT_EQ(material->GetAttributeObjectsCount(), source->GetAttributeObjectsCount());
  EXPECT_EQ(ERROR_ask_reported_assertions() - before, 3);
}

}  // namespace
}  // namespace cgfx_material_test
