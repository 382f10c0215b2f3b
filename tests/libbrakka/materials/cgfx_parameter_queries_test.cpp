// The user-interface hints of effect parameters, read from effect descriptions.
#include <cgfx_parameter.h>
#include <gtest/gtest.h>
#include <kora/rdebug.h>
#include <kora/syslog.h>

#include <string>

namespace cgfx_test {
namespace {

// Checks the queries that read interface hints directly from Cg effect parameters: whether the
// user may adjust one, its widget, its slider range, its file name and whether it is the light
// direction. The effect is compiled anew for each test, so an annotation changed in one is not
// seen by the next. Tests fetch a parameter by name, pass it to the queries and compare the
// answers; where a decision is only visible in the trace, they switch tracing on and read the
// system log.
const char* const kEffect = R"(
  // Widgets of both annotation names, in either spelling.
  float3 lightDir : DIRECTION < string UIWidget = "None"; string gui = "Slider"; float UIMax = 4; >;
  float4 sun : LIGHTDIRECTION;
  float3 tint < string UIWidget = "COLOR"; > = {1, 0.5, 0.25};
  float3 glow < string gui = "color"; >;
  float shininess < string UIWidget = "slider"; float UIMax = 10; > = 2;
  float exactly < string UIWidget = "Slider"; float UIMin = -1; float UIMax = 1; float UIStep = 0.25; >;
  float labelled < int UIWidget = 3; string UIMin = "low"; >;
  float odd : LightDirection;
  texture diffuseTex < string ResourceName = "wood.png"; string file = "other.png"; >;
  texture bumpTex < string file = "bump.png"; >;
  texture countTex < float ResourceName = 2; >;
  struct { float3 diffuse; float power; } material;
)";

class CgfxParameters : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can rely on a compiled
  // effect.
  void SetUp() override {
    context_ = cgCreateContext();
    effect_ = cgCreateEffect(context_, kEffect, nullptr);
    ASSERT_NE(effect_, nullptr) << cgGetLastListing(context_);
  }
  // Also frees the effects that a test created for itself in the context. Trace flags and the
  // debug switch are global, so both are put back.
  void TearDown() override {
    cgDestroyContext(context_);
    RDEBUG_clear_all();
    RDEBUG__enabled = debugging_;
  }
  // The handle belongs to the effect and ends with the context. An unknown name is reported here,
  // and null is returned.
  CGparameter Named(const char* name) const {
    CGparameter parameter = cgGetNamedEffectParameter(effect_, name);
    EXPECT_NE(parameter, nullptr) << name;
    return parameter;
  }

  CGcontext context_ = nullptr;
  CGeffect effect_ = nullptr;
  const bool debugging_ = RDEBUG__enabled;
};

TEST_F(CgfxParameters, WidgetAnnotationsSayWhatTheUserMayAdjust) {
  struct Case {
    const char* name;
    bool tweakable, colour, slider;
  };
  // Widget names are not all compared alike: "slider" and "Slider" both make a slider, but "COLOR"
  // does not make a colour. A parameter can also be a colour without any annotation, as
  // material.diffuse is, while the single float beside it is not.
  const Case cases[] = {
      {"lightDir", false, false, true},  // "None" and "Slider": untweakable, yet a slider
      {"tint", true, false, false},      // COLOR in capitals is no colour widget
      {"glow", true, true, false},
      {"shininess", true, false, true},
      {"labelled", true, false, false},  // a widget annotation without a text matches nothing
      {"material.diffuse", true, true, false},
      {"material.power", true, false, false},
      {"diffuseTex", true, false, false},
  };
  for (const Case& c : cases) {
    const CGparameter parameter = Named(c.name);
    EXPECT_EQ(SH_CGFX_parameter_is_tweakable_attribute(parameter), c.tweakable) << c.name;
    EXPECT_EQ(SH_CGFX_is_color_parameter(parameter), c.colour) << c.name;
    // Set afresh for each parameter, because the query writes into them and would carry one range
    // into the next case.
    float low = 0, high = 1, step = 0.1f;
    EXPECT_EQ(SH_CGFX_get_slider_parameter(parameter, &low, &high, &step), c.slider) << c.name;
  }
}

TEST_F(CgfxParameters, SliderRangesKeepTheCallersDefaultsForMissingAnnotations) {
  struct Case {
    const char* name;
    float low, high, step;
  };
  // Each annotation is taken by itself. "exactly" gives all three numbers, "shininess" only UIMax,
  // so its range becomes 0 to 10 with the caller's step of 0.1.
  const Case cases[] = {
      {"shininess", 0, 10, 0.1f},
      {"exactly", -1, 1, 0.25f},
      {"lightDir", 0, 4, 0.1f},
      {"labelled", 0, 1, 0.1f},  // no slider: nothing is read
  };
  for (const Case& c : cases) {
    float low = 0, high = 1, step = 0.1f;
    SH_CGFX_get_slider_parameter(Named(c.name), &low, &high, &step);
    // Exact comparison is fine here: the numbers are either the caller's own floats unchanged or
    // values a float holds exactly, such as 0.25.
    EXPECT_EQ(low, c.low) << c.name;
    EXPECT_EQ(high, c.high) << c.name;
    EXPECT_EQ(step, c.step) << c.name;
  }
}

TEST_F(CgfxParameters, TheResourceAnnotationHoldsTheFileName) {
  const CGparameter diffuse = Named("diffuseTex");
  const CGparameter bump = Named("bumpTex");
  const CGparameter plain = Named("tint");
  EXPECT_TRUE(SH_CGFX_is_string_parameter(diffuse));
  EXPECT_TRUE(SH_CGFX_is_string_parameter(bump));
  EXPECT_FALSE(SH_CGFX_is_string_parameter(plain));

  // A marker text: the query writes the pointer only when it finds an annotation, so callers must
  // set it beforehand.
  const char* value = "unchanged";
  SH_CGFX_get_string_annotation_value(diffuse, &value);
  EXPECT_STREQ(value, "wood.png") << "\"ResourceName\" comes before \"file\"";
  SH_CGFX_get_string_annotation_value(bump, &value);
  EXPECT_STREQ(value, "bump.png");
  value = "unchanged";
  SH_CGFX_get_string_annotation_value(plain, &value);
  EXPECT_STREQ(value, "unchanged");

  // The global switch and the flag are both set, and the log is emptied last so that it holds only
  // the calls that follow.
  RDEBUG__enabled = true;
  RDEBUG_set_flag("SH_CGFX_materials", 1);
  SYSLOG_clear();
  SH_CGFX_set_string_annotation_value(diffuse, "maple.png");
  SH_CGFX_get_string_annotation_value(diffuse, &value);
  EXPECT_STREQ(value, "maple.png");
  // Only the annotation that is read first is changed; "file" on the same texture keeps its text.
  EXPECT_STREQ(cgGetStringAnnotationValue(cgGetNamedParameterAnnotation(diffuse, "file")), "other.png");
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("  string_value=maple.png\n  cg_status=1\n  default exit\n"), std::string::npos) << log;
  // An annotation of that name but not a text: the toolkit refuses the change.
  SYSLOG_clear();
  SH_CGFX_set_string_annotation_value(Named("countTex"), "x");
  EXPECT_NE(SYSLOG_ask_contents().find("cg_status=0"), std::string::npos);
  // A parameter without a file annotation stays without one: the call does not create it.
  SH_CGFX_set_string_annotation_value(plain, "ignored");
  EXPECT_EQ(cgGetNamedParameterAnnotation(plain, "ResourceName"), nullptr);
}

TEST_F(CgfxParameters, TheLightDirectionIsFoundBySemanticInListOrder) {
  // The display's trace tokens are offered from the start, before any trace is asked for.
  for (const char* token : {"SH_CGFX_materials", "SH_RTS_IrayPlus"}) {
    EXPECT_TRUE(RDEBUG_is_token_registered(token)) << token;
  }
  RDEBUG__enabled = true;
  RDEBUG_set_flag("SH_CGFX_materials", 1);
  SYSLOG_clear();
  // Starts as a valid but wrong parameter, so a query that leaves the handle alone would be
  // noticed.
  CGparameter light = Named("tint");
  ASSERT_TRUE(SH_CGFX_ask_light_direction_parameter(effect_, &light));
  EXPECT_EQ(light, Named("sun")) << "the later LIGHTDIRECTION wins over an earlier DIRECTION";
  const std::string log = SYSLOG_ask_contents();
  EXPECT_NE(log.find("SH_CGFX_ask_light_direction_parameter (sh_cgfx_parameter)\n  current_cgfx_effect ="),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("  using LIGHTDIRECTION\n  is_direction_parameter=1\n"), std::string::npos) << log;

  // Without a LIGHTDIRECTION the query falls back to DIRECTION.
  const CGeffect plain = cgCreateEffect(context_, "float3 dir : DIRECTION; float other;", nullptr);
  ASSERT_TRUE(SH_CGFX_ask_light_direction_parameter(plain, &light));
  EXPECT_STREQ(cgGetParameterName(light), "dir");
  // The handle still holds "dir" from the query before, so the null afterwards shows that a failed
  // search clears it.
  const CGeffect none = cgCreateEffect(context_, "float3 dir : LightDirection;", nullptr);
  EXPECT_FALSE(SH_CGFX_ask_light_direction_parameter(none, &light));
  EXPECT_EQ(light, nullptr);

  // Either of the two light semantics makes a parameter insensitive, including lightDir, which the
  // search above passed over in favour of sun.
  const CGparameter sun = Named("sun"), first = Named("lightDir"), odd = Named("odd"), tint = Named("tint");
  EXPECT_TRUE(SH_CGFX_ask_parameter_UI_insensitive(&sun));
  EXPECT_TRUE(SH_CGFX_ask_parameter_UI_insensitive(&first));
  EXPECT_FALSE(SH_CGFX_ask_parameter_UI_insensitive(&odd)) << "the comparison is exact";
  EXPECT_FALSE(SH_CGFX_ask_parameter_UI_insensitive(&tint));
}

}  // namespace
}  // namespace cgfx_test
