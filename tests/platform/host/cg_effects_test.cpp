// The display's effect toolkit: descriptions read into parameters, annotations and sampler states,
// values set and read, refused handles, and texture objects bound to samplers.
#include <cg/cg.h>
#include <cg/cgGL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// The tests below share this description. It mixes the harder forms on purpose: a struct inside a
// struct, a negative annotation value, a number without a leading digit, and a string whose comma
// and semicolon must not end it.
const char* const kEffect = R"(
  /* A lacquer: a material struct, a slider, a texture with its sampler. */
  float4x4 world : WORLD;
  struct Lacquer {
    float3 diffuse < string UIName = "Colour"; > = float3(0.5, 0.25, 1);
    struct { int layers = 3; } coat;
  } material;
  float gloss < string UIWidget = "Slider"; float UIMin = 0; float UIMax = -2.5; > = .75f;
  string note = "a, b; c";
  texture woodTex < string ResourceName = "wood.png"; >;
  sampler2D ColorSampler = sampler_state { Texture = <woodTex>; MinFilter = Linear; MaxAnisotropy = 4; };
  technique main < string Script = "Pass=p0;"; > { pass p0 { DepthTestEnable = true; } }
)";

class CgEffects : public ::testing::Test {
 protected:
  void SetUp() override { context_ = cgCreateContext(); }
  void TearDown() override {
    cgDestroyContext(context_);
    // cgGetError clears the error it returns, so an error left by one test does not show up in the
    // first check of the next.
    cgGetError();
  }
  CGcontext context_ = nullptr;
};

TEST_F(CgEffects, DescriptionsGiveParametersInOrderWithTheirMembersAndAnnotations) {
  const CGeffect effect = cgCreateEffect(context_, kEffect, nullptr);
  ASSERT_NE(effect, nullptr) << cgGetLastListing(context_);
  std::string order;
  // This walk stays on the top level: material appears once, and its members are reached only
  // through the struct or by their dotted names.
  for (CGparameter p = cgGetFirstEffectParameter(effect); p != nullptr; p = cgGetNextParameter(p)) {
    order += std::string(cgGetParameterName(p)) + " ";
  }
  EXPECT_EQ(order, "world material gloss note woodTex ColorSampler ");

  const CGparameter material = cgGetNamedEffectParameter(effect, "material");
  EXPECT_EQ(cgGetParameterClass(material), CG_PARAMETERCLASS_STRUCT);
  const CGparameter diffuse = cgGetFirstStructParameter(material);
  EXPECT_STREQ(cgGetParameterName(diffuse), "material.diffuse");
  EXPECT_EQ(cgGetParameterType(diffuse), CG_FLOAT3);
  float rgb[4] = {9, 9, 9, 9};
  // The buffer has room for four values but float3 has three components. The call returns the
  // number written, 3, and leaves the fourth element at its 9.
  EXPECT_EQ(cgGetParameterValuefc(diffuse, 4, rgb), 3);
  EXPECT_EQ(rgb[1], 0.25f);
  EXPECT_EQ(rgb[3], 9.0f);
  EXPECT_STREQ(cgGetStringAnnotationValue(cgGetNamedParameterAnnotation(diffuse, "UIName")), "Colour");
  // A dotted path goes down through nested structs, here two levels, to a member whose default was
  // given inside the struct itself.
  const CGparameter layers = cgGetNamedEffectParameter(effect, "material.coat.layers");
  int count = 0;
  EXPECT_EQ(cgGetParameterValueic(layers, 1, &count), 1);
  EXPECT_EQ(count, 3);

  const CGparameter gloss = cgGetNamedEffectParameter(effect, "gloss");
  float value = 0;
  cgGetParameterValuefc(gloss, 1, &value);
  EXPECT_EQ(value, 0.75f);
  int n = 0;
  const float* high = cgGetFloatAnnotationValues(cgGetNamedParameterAnnotation(gloss, "UIMax"), &n);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(high[0], -2.5f);
  // Annotation values are not converted between text and numbers. Asking for the wrong kind gives
  // null, so a reader must test the pointer before using it.
  EXPECT_EQ(cgGetStringAnnotationValue(cgGetNamedParameterAnnotation(gloss, "UIMax")), nullptr);
  EXPECT_EQ(cgGetFloatAnnotationValues(cgGetNamedParameterAnnotation(gloss, "UIWidget"), &n), nullptr);
  EXPECT_STREQ(cgGetStringParameterValue(cgGetNamedEffectParameter(effect, "note")), "a, b; c");
  // Semantics are matched with regard to case. "world" is the name of this same parameter, and the
  // lookup by semantic does not fall back to names.
  EXPECT_EQ(cgGetEffectParameterBySemantic(effect, "WORLD"), cgGetFirstEffectParameter(effect));
  EXPECT_EQ(cgGetEffectParameterBySemantic(effect, "world"), nullptr);
}

// Reals past the integer range read as whole numbers at the range's ends, keeping their sign.
TEST_F(CgEffects, RealsReadAsWholeNumbersHoldAtTheIntegerRange) {
  // 3e9 is above the largest 32-bit integer, 2147483647, and -1e12 is below the smallest,
  // -2147483648. C++ leaves a plain cast of such a real to int undefined, so the value has to be
  // limited before it is converted.
  const CGeffect effect =
      cgCreateEffect(context_, "float big < int UIMax = 3000000000; > = 3e9; float low = -1e12;", nullptr);
  ASSERT_NE(effect, nullptr) << cgGetLastListing(context_);
  int value = 0;
  ASSERT_EQ(cgGetParameterValueic(cgGetNamedEffectParameter(effect, "big"), 1, &value), 1);
  EXPECT_EQ(value, INT32_MAX);
  ASSERT_EQ(cgGetParameterValueic(cgGetNamedEffectParameter(effect, "low"), 1, &value), 1);
  EXPECT_EQ(value, INT32_MIN);
  int n = 0;
  const int* high =
      cgGetIntAnnotationValues(cgGetNamedParameterAnnotation(cgGetNamedEffectParameter(effect, "big"), "UIMax"), &n);
  ASSERT_EQ(n, 1);
  // The annotation is declared int and written without a decimal point, and the same limit holds
  // for it.
  EXPECT_EQ(high[0], INT32_MAX);
}

TEST_F(CgEffects, ValuesAreSetOnlyWhereTheTypeTakesThem) {
  const CGeffect effect = cgCreateEffect(context_, kEffect, nullptr);
  const CGparameter diffuse = cgGetNamedEffectParameter(effect, "material.diffuse");
  const float four[4] = {1, 2, 3, 4};
  // The call takes the first three of the four values, so diffuse becomes 1, 2, 3.
  cgSetParameter3fv(diffuse, four);
  EXPECT_EQ(cgGetError(), CG_NO_ERROR);
  cgSetParameter4fv(diffuse, four);
  EXPECT_EQ(cgGetError(), CG_INVALID_PARAMETER_ERROR) << "three components take no fourth";
  float read[3];
  cgGetParameterValuefc(diffuse, 3, read);
  // The refused four-component call changed nothing: the third component is still the 3 set before
  // it.
  EXPECT_EQ(read[2], 3.0f);
  cgSetParameter1f(cgGetNamedEffectParameter(effect, "note"), 1);
  EXPECT_EQ(cgGetError(), CG_INVALID_PARAMETER_ERROR);

  const CGannotation name = cgGetNamedParameterAnnotation(diffuse, "UIName");
  EXPECT_EQ(cgSetStringAnnotation(name, "Tint"), CG_TRUE);
  EXPECT_STREQ(cgGetStringAnnotationValue(name), "Tint");
  const CGparameter gloss = cgGetNamedEffectParameter(effect, "gloss");
  // UIMin holds a number, so it takes no text, and the call says so through its return value.
  EXPECT_EQ(cgSetStringAnnotation(cgGetNamedParameterAnnotation(gloss, "UIMin"), "x"), CG_FALSE);

  // Handles of a destroyed effect name nothing: they are refused, never followed.
  cgDestroyEffect(effect);
  EXPECT_EQ(cgIsParameter(diffuse), CG_FALSE);
  EXPECT_EQ(cgGetParameterName(diffuse), nullptr);
  EXPECT_EQ(cgGetError(), CG_INVALID_PARAM_HANDLE_ERROR);
  // Annotation handles end with their effect as well. The text "Tint" was readable through this
  // one before the effect was destroyed.
  EXPECT_EQ(cgGetStringAnnotationValue(name), nullptr);
  EXPECT_EQ(cgGetFirstEffectParameter(effect), nullptr);
  EXPECT_EQ(cgGetError(), CG_INVALID_EFFECT_HANDLE_ERROR);
}

TEST_F(CgEffects, SamplerStatesApplyToTheBoundTextureObject) {
  const CGeffect effect = cgCreateEffect(context_, kEffect, nullptr);
  const CGparameter sampler = cgGetNamedEffectParameter(effect, "ColorSampler");
  EXPECT_EQ(cgGetParameterClass(sampler), CG_PARAMETERCLASS_SAMPLER);
  EXPECT_STREQ(cgfxAskSamplerStateValue(sampler, "Texture"), "woodTex");
  EXPECT_STREQ(cgfxAskSamplerStateValue(sampler, "MaxAnisotropy"), "4");
  // The sampler_state block does not name MagFilter, and an unnamed state reads as null rather
  // than as a default. Numbers are handed out as the text written, as with "4" above.
  EXPECT_EQ(cgfxAskSamplerStateValue(sampler, "MagFilter"), nullptr);

  const GLuint wood = cgfxGLCreateTexture("wood.png");
  // No texture was created under this number. The call is refused and the sampler stays unbound,
  // which reads as 0.
  cgGLSetTextureParameter(sampler, wood + 100);
  EXPECT_EQ(cgGetError(), CG_INVALID_VALUE_ERROR);
  EXPECT_EQ(cgGLGetTextureParameter(sampler), 0u);
  cgGLSetTextureParameter(sampler, wood);
  // Binding alone is not the step checked here: the states are applied to the bound texture by
  // this call, so the texture must be set first. They are listed in the order in which the
  // description writes them.
  cgSetSamplerState(sampler);
  EXPECT_EQ(cgfxGLAskAppliedSamplerStates(wood), "Texture=woodTex\nMinFilter=Linear\nMaxAnisotropy=4\n");
  cgGLSetTextureParameter(cgGetNamedEffectParameter(effect, "gloss"), wood);
  EXPECT_EQ(cgGetError(), CG_INVALID_PARAMETER_ERROR);
  cgfxGLDeleteTexture(wood);
  EXPECT_EQ(cgfxGLIsTexture(wood), CG_FALSE);
  // The applied states go with the texture, so a deleted name answers with an empty text.
  EXPECT_EQ(cgfxGLAskAppliedSamplerStates(wood), "");
}

TEST_F(CgEffects, DescriptionsThatDoNotReadSayWhereAndMakeNoEffect) {
  struct Case {
    const char* text;
    const char* listing;
  };
  const Case cases[] = {
      {"float a;\nfloat3 b = {1, 2, 3, 4};", "line 2: more values than the type has components"},
      {"half h;", "line 1: an unknown type"},
      {"float a < string UIName = 3; >;", "line 1: a text expected"},
      {"float a\n", "line 2: \";\" expected"},
      {"technique t { pass p {", "line 1: \"}\" expected"},
      {"/* open", "line 1: unended comment"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cgCreateEffect(context_, c.text, nullptr), nullptr) << c.text;
    EXPECT_EQ(cgGetError(), CG_COMPILER_ERROR) << c.text;
    ASSERT_NE(cgGetLastListing(context_), nullptr) << c.text;
    EXPECT_STREQ(cgGetLastListing(context_), c.listing) << c.text;
  }
  EXPECT_EQ(cgCreateEffectFromFile(context_, "/nonexistent/effect.cgfx", nullptr), nullptr);
  EXPECT_EQ(cgGetError(), CG_FILE_READ_ERROR);

  const std::string file = ::testing::TempDir() + "cg_effects_test.cgfx";
  std::ofstream(file) << "float3 tint : DIFFUSE;\n";
  const CGeffect effect = cgCreateEffectFromFile(context_, file.c_str(), nullptr);
  // Removing the file before the ASSERT keeps a failed read from leaving it in the temporary
  // directory.
  std::remove(file.c_str());
  ASSERT_NE(effect, nullptr);
  EXPECT_STREQ(cgGetParameterSemantic(cgGetFirstEffectParameter(effect)), "DIFFUSE");
  // After a description that reads, no listing of the failed ones above remains, so null here
  // means there is nothing to report.
  EXPECT_EQ(cgGetLastListing(context_), nullptr);
}

}  // namespace
