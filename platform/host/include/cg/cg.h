// The effect toolkit of the display: effects read from a small effect description (parameters
// with types, semantics, annotations, initial values and sampler states; techniques by name),
// their parameters and annotations asked and set through handles. Effects are described, never
// compiled into shader programs: the description's format is in platform/host/README.md.
#pragma once

struct CGcontext_s;
struct CGeffect_s;
struct CGparameter_s;
struct CGannotation_s;
using CGcontext = CGcontext_s*;
using CGeffect = CGeffect_s*;
using CGparameter = CGparameter_s*;
using CGannotation = CGannotation_s*;

using CGbool = int;
constexpr CGbool CG_FALSE = 0;
constexpr CGbool CG_TRUE = 1;

// Types of parameters and annotations. The numbers the library tests keep the display's own;
// the others are this layer's.
enum CGtype {
  CG_UNKNOWN_TYPE = 0,
  CG_STRUCT = 1,
  CG_FLOAT = 1045,
  CG_FLOAT2 = 1046,
  CG_FLOAT3 = 1047,
  CG_FLOAT4 = 1048,
  CG_INT = 1093,
  CG_STRING = 1135,
  CG_TEXTURE = 1137,
  CG_BOOL = 2001,
  CG_FLOAT3x3 = 2002,
  CG_FLOAT4x4 = 2003,
  CG_SAMPLER2D = 2004,
};

enum CGparameterclass {
  CG_PARAMETERCLASS_UNKNOWN = 0,
  CG_PARAMETERCLASS_SCALAR = 1,
  CG_PARAMETERCLASS_VECTOR = 2,
  CG_PARAMETERCLASS_MATRIX = 3,
  CG_PARAMETERCLASS_STRUCT = 4,
  CG_PARAMETERCLASS_OBJECT = 5,  // strings and textures
  CG_PARAMETERCLASS_SAMPLER = 6,
};

// The last error of the toolkit (cgGetError answers and clears it).
enum CGerror {
  CG_NO_ERROR = 0,
  CG_INVALID_CONTEXT_HANDLE_ERROR = 1,
  CG_INVALID_EFFECT_HANDLE_ERROR = 2,
  CG_INVALID_PARAM_HANDLE_ERROR = 3,
  CG_INVALID_ANNOTATION_HANDLE_ERROR = 4,
  CG_INVALID_PARAMETER_ERROR = 5,  // the parameter's type does not take the call
  CG_INVALID_VALUE_ERROR = 6,      // a null text or values, a texture object that does not exist
  CG_COMPILER_ERROR = 7,           // the effect description does not read (cgGetLastListing says why)
  CG_FILE_READ_ERROR = 8,
};
CGerror cgGetError();

// ---- Contexts and effects ----------------------------------------------------------------------
CGcontext cgCreateContext();
// Destroys the context with its effects: their handles name nothing afterwards.
void cgDestroyContext(CGcontext context);
// The message of the context's last description that did not read (null when there is none).
const char* cgGetLastListing(CGcontext context);
// An effect from its description text or file; `args` is not read. Null (with CG_COMPILER_ERROR or
// CG_FILE_READ_ERROR) when the description does not read.
CGeffect cgCreateEffect(CGcontext context, const char* description, const char** args);
CGeffect cgCreateEffectFromFile(CGcontext context, const char* file_name, const char** args);
void cgDestroyEffect(CGeffect effect);
CGbool cgIsEffect(CGeffect effect);

// ---- Parameters -------------------------------------------------------------------------------
// The effect's parameters in description order; struct members are reached from their struct.
CGparameter cgGetFirstEffectParameter(CGeffect effect);
CGparameter cgGetNextParameter(CGparameter parameter);
CGparameter cgGetFirstStructParameter(CGparameter parameter);
// By name: a top-level name, or a member's full name ("material.diffuse").
CGparameter cgGetNamedEffectParameter(CGeffect effect, const char* name);
// The first top-level parameter of the semantic (exact comparison), null when none has it.
CGparameter cgGetEffectParameterBySemantic(CGeffect effect, const char* semantic);
CGbool cgIsParameter(CGparameter parameter);
// Members are named with their struct's name in front ("material.diffuse").
const char* cgGetParameterName(CGparameter parameter);
// "" when the parameter has no semantic.
const char* cgGetParameterSemantic(CGparameter parameter);
CGtype cgGetParameterType(CGparameter parameter);
CGparameterclass cgGetParameterClass(CGparameter parameter);
// Copies up to `count` of the parameter's numbers (integers converted) and answers how many.
int cgGetParameterValuefc(CGparameter parameter, int count, float* values);
int cgGetParameterValueic(CGparameter parameter, int count, int* values);
// Numbers are set into numeric parameters of at least as many components (the first ones).
void cgSetParameter1f(CGparameter parameter, float value);
void cgSetParameter1i(CGparameter parameter, int value);
void cgSetParameter3fv(CGparameter parameter, const float* values);
void cgSetParameter4fv(CGparameter parameter, const float* values);
// The text of a string parameter (null for other types).
const char* cgGetStringParameterValue(CGparameter parameter);
void cgSetStringParameterValue(CGparameter parameter, const char* text);

// ---- Annotations ------------------------------------------------------------------------------
CGannotation cgGetFirstParameterAnnotation(CGparameter parameter);
CGannotation cgGetNextAnnotation(CGannotation annotation);
CGannotation cgGetNamedParameterAnnotation(CGparameter parameter, const char* name);
const char* cgGetAnnotationName(CGannotation annotation);
CGtype cgGetAnnotationType(CGannotation annotation);
// The text of a string annotation; null for an annotation of another type.
const char* cgGetStringAnnotationValue(CGannotation annotation);
// The values of a float annotation and their count; null (count 0) for another type.
const float* cgGetFloatAnnotationValues(CGannotation annotation, int* count);
const int* cgGetIntAnnotationValues(CGannotation annotation, int* count);
// False (and nothing changed) unless the annotation is a string annotation.
CGbool cgSetStringAnnotation(CGannotation annotation, const char* text);

// ---- Sampler states ---------------------------------------------------------------------------
// The value written for a state in the sampler's sampler_state block ("Linear", "diffuseTex" for
// "Texture = <diffuseTex>"), null when the block does not set it or the parameter is no sampler.
const char* cgfxAskSamplerStateValue(CGparameter sampler, const char* state);
// Applies the sampler's states to the texture bound to it (cgGLSetTextureParameter).
void cgSetSamplerState(CGparameter sampler);
