// The user-interface hints an effect attaches to its parameters as annotations and semantics.
#include <cgfx_parameter.h>
#include <kora/error.h>
#include <kora/rdebug.h>

#include <cstdarg>
#include <cstring>
#include <string>

namespace {

// Every list is searched in its order, with exact comparison.
const char* const kLightDirectionSemantics[] = {"LIGHTDIRECTION", "DIRECTION"};
// A hint counts when it stands under either name. The queries below ask about both, so the order
// decides nothing for a yes or no answer.
const char* const kWidgetAnnotations[] = {"UIWidget", "gui"};
const char* const kNoWidgetValues[] = {"None", "none"};
const char* const kColourWidgetValues[] = {"Color", "color"};
const char* const kColourMemberNames[] = {"material.ambient", "material.diffuse", "material.specular",
                                          "material.emission"};
const char* const kSliderWidgetValues[] = {"Slider", "slider"};
const char* const kResourceAnnotations[] = {"ResourceName", "file"};

// The list length is deduced from the array, so an entry can be added to a list without touching
// the callers. Null text matches nothing, which lets callers pass the answer of a Cg query
// straight in.
template <size_t N>
bool IsOneOf(const char* text, const char* const (&list)[N]) {
  if (text == nullptr) return false;
  for (const char* entry : list) {
    if (std::strcmp(text, entry) == 0) return true;
  }
  return false;
}

// The text of the named annotation, null when it is missing or holds no text.
const char* AnnotationText(CGparameter parameter, const char* name) {
  const CGannotation annotation = cgGetNamedParameterAnnotation(parameter, name);
  return annotation == nullptr ? nullptr : cgGetStringAnnotationValue(annotation);
}

// The second annotation is still tried when the first holds some other text. A parameter with
// UIWidget "Slider" and gui "Color" therefore answers yes both as a slider and as a colour.
template <size_t N>
bool WidgetIsOneOf(CGparameter parameter, const char* const (&values)[N]) {
  for (const char* widget : kWidgetAnnotations) {
    if (IsOneOf(AnnotationText(parameter, widget), values)) return true;
  }
  return false;
}

// The first annotation that exists wins, whatever it holds, so ResourceName hides file when a
// parameter carries both.
CGannotation ResourceAnnotation(CGparameter parameter) {
  for (const char* name : kResourceAnnotations) {
    if (const CGannotation annotation = cgGetNamedParameterAnnotation(parameter, name)) return annotation;
  }
  return nullptr;
}

// The output keeps its earlier content when the annotation is missing or holds no floats, so a
// caller has to put its own default there first.
void ReadFirstFloat(CGparameter parameter, const char* name, float* output) {
  const CGannotation annotation = cgGetNamedParameterAnnotation(parameter, name);
  if (annotation == nullptr || output == nullptr) return;
  int count = 0;
  const float* values = cgGetFloatAnnotationValues(annotation, &count);
  if (values != nullptr && count > 0) *output = values[0];
}

const char* const kTraceToken = "SH_CGFX_materials";
// The token is known to the host's debug settings from the start, as every module's is.
struct TraceToken {
  TraceToken() { RDEBUG_register_token(kTraceToken); }
} g_trace_token;

// The usual trace of a routine under the display's effect token: an entry line, the routine's own
// lines indented by 2 per level (up to 100), and a returning line.
class Trace {
 public:
  // The flag is asked once per routine. The entry and returning lines thus come in pairs, and the
  // depth that was raised is lowered again even if the flag changes in between.
  explicit Trace(const char* routine) : on_(RDEBUG_ask_flag(kTraceToken, 1) != 0), routine_(routine) {
    if (!on_) return;
    Line("%s (sh_cgfx_parameter)", routine_);
    // The depth grows after the entry line: an outermost routine enters at 0 and writes its lines
    // at 2, and a routine it calls enters at 2 and writes at 4.
    depth_ = depth_ + 2 > 100 ? 100 : depth_ + 2;
  }
  ~Trace() {
    if (!on_) return;
    // Lowered before the line is written, so that it stands under the entry line.
    depth_ = depth_ < 2 ? 0 : depth_ - 2;
    Line("%s returning", routine_);
  }
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  void Line(const char* format, ...) const __attribute__((format(printf, 2, 3))) {
    if (!on_) return;
    va_list args;
    va_start(args, format);
    char text[1024];
    // Text beyond 1023 characters is cut off here.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // The empty string padded to depth_ makes the indent. The finished text goes through %s, so a
    // percent sign in it is not read as a format.
    ERROR_lprintf("%*s%s\n", depth_, "", text);
  }

 private:
  bool on_;
  const char* routine_;
  static inline int depth_ = 0;
};

}  // namespace

// A parameter without a widget annotation counts as tweakable; only an explicit "None" or "none"
// takes it out.
bool SH_CGFX_parameter_is_tweakable_attribute(CGparameter parameter) {
  return !WidgetIsOneOf(parameter, kNoWidgetValues);
}

bool SH_CGFX_is_color_parameter(CGparameter parameter) {
  return WidgetIsOneOf(parameter, kColourWidgetValues) || IsOneOf(cgGetParameterName(parameter), kColourMemberNames);
}

// The limits are read only for a slider, and each one separately, so a slider with just UIMin
// leaves maximum and step as the caller set them.
bool SH_CGFX_get_slider_parameter(CGparameter parameter, float* minimum, float* maximum, float* step) {
  bool slider = false;
  for (const char* widget : kWidgetAnnotations) {
    if (!IsOneOf(AnnotationText(parameter, widget), kSliderWidgetValues)) continue;
    slider = true;
    ReadFirstFloat(parameter, "UIMin", minimum);
    ReadFirstFloat(parameter, "UIMax", maximum);
    ReadFirstFloat(parameter, "UIStep", step);
  }
  return slider;
}

bool SH_CGFX_is_string_parameter(CGparameter parameter) { return ResourceAnnotation(parameter) != nullptr; }

void SH_CGFX_get_string_annotation_value(CGparameter parameter, const char** value) {
  const CGannotation annotation = ResourceAnnotation(parameter);
  if (annotation != nullptr && value != nullptr) *value = cgGetStringAnnotationValue(annotation);
}

void SH_CGFX_set_string_annotation_value(CGparameter parameter, const char* text) {
  Trace trace("SH_CGFX_set_string_annotation_value");
  const CGannotation annotation = ResourceAnnotation(parameter);
  if (annotation != nullptr) {
    trace.Line("string_value=%s", text != nullptr ? text : "(null)");
    // The status goes to the trace alone; the caller gets no answer about success.
    const CGbool status = cgSetStringAnnotation(annotation, text);
    trace.Line("cg_status=%d", status);
  }
  trace.Line("default exit");
}

bool SH_CGFX_ask_parameter_UI_insensitive(const CGparameter* parameter) {
  return parameter != nullptr && IsOneOf(cgGetParameterSemantic(*parameter), kLightDirectionSemantics);
}

bool SH_CGFX_ask_light_direction_parameter(CGeffect effect, CGparameter* parameter) {
  Trace trace("SH_CGFX_ask_light_direction_parameter");
  trace.Line("current_cgfx_effect =%p", static_cast<void*>(effect));
  CGparameter found = nullptr;
  for (const char* semantic : kLightDirectionSemantics) {
    found = cgGetEffectParameterBySemantic(effect, semantic);
    if (found != nullptr) {
      trace.Line("using %s", semantic);
      break;
    }
  }
  // Written even when nothing was found, so the caller's handle becomes null instead of keeping an
  // old value.
  if (parameter != nullptr) *parameter = found;
  trace.Line("is_direction_parameter=%d", found != nullptr ? 1 : 0);
  return found != nullptr;
}
