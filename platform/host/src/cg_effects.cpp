// The display's effect toolkit: effect descriptions read into parameters, annotations and sampler
// states, the handles that name them, and texture objects bound to samplers.
#include <cg/cg.h>
#include <cg/cgGL.h>
#include <kora/math_convert.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <type_traits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Parses an effect description into a tree of parameters and answers queries on it through handles
// that are plain addresses. Reader splits the text into tokens and builds the tree; cgCreateEffect
// then links and registers it and hands it to its context, which owns it. A handle is looked up in
// the set of live addresses before it is followed, and a failed lookup in Live stores an error
// that cgGetError reads and clears. All of this state sits in one process-wide Toolkit. The
// texture functions make no graphics calls: they record names and states.
struct CGannotation_s {
  std::string name;
  CGtype type = CG_UNKNOWN_TYPE;
  std::string text;
  // Filled for float and vector annotations; int and bool values go to ints, and strings to text.
  std::vector<float> floats;
  std::vector<int> ints;
  // The parameter that holds this annotation, through which cgGetNextAnnotation finds the list it
  // belongs to.
  CGparameter_s* parameter = nullptr;
};

// The type decides which value fields are used: numbers for scalars, vectors and matrices, text
// for strings, sampler_states for samplers, members for structs. Each parameter is a heap object
// of its own, so its address stays the same while the lists that own it move or grow.
struct CGparameter_s {
  // The full path for a struct member, such as "light.color".
  std::string name;
  std::string semantic;
  CGtype type = CG_UNKNOWN_TYPE;
  std::vector<std::unique_ptr<CGannotation_s>> annotations;
  std::vector<double> numbers;  // the components of numeric parameters
  std::string text;             // the value of a string parameter
  std::vector<std::pair<std::string, std::string>> sampler_states;
  // 0 means that no texture is bound.
  GLuint texture = 0;
  std::vector<std::unique_ptr<CGparameter_s>> members;
  // The following parameter of the same list, owned by that list; null at its end.
  CGparameter_s* next = nullptr;
  CGeffect_s* effect = nullptr;
};

struct CGeffect_s {
  std::vector<std::unique_ptr<CGparameter_s>> parameters;
  // Names only, as the bodies of techniques are skipped.
  std::vector<std::string> techniques;
  CGcontext_s* context = nullptr;
};

struct CGcontext_s {
  std::vector<std::unique_ptr<CGeffect_s>> effects;
  std::string listing;
  // The text in listing outlasts a later success, so this flag tells whether it belongs to the
  // latest parse.
  bool has_listing = false;
};

namespace {

struct Toolkit {
  std::vector<std::unique_ptr<CGcontext_s>> contexts;
  // Every live handle: a handle of a destroyed effect or context is refused, never followed.
  std::set<const void*> live;
  // Holds a single error: a later failure overwrites one that was not yet read.
  CGerror error = CG_NO_ERROR;
  std::map<GLuint, std::string> textures;
  // For each texture, the sampler states last applied to it, as lines of "name=value".
  std::map<GLuint, std::string> applied;
  GLuint last_texture = 0;
};

Toolkit& Kit() {
  static Toolkit kit;
  return kit;
}

// Looks the address up without following it, so a handle to a freed object is met with the given
// error and null, not with a read of freed memory.
template <class T>
T* Live(T* handle, CGerror otherwise) {
  if (handle != nullptr && Kit().live.count(handle) != 0) return handle;
  Kit().error = otherwise;
  return nullptr;
}
CGparameter_s* LiveParameter(CGparameter p) { return Live(p, CG_INVALID_PARAM_HANDLE_ERROR); }
CGannotation_s* LiveAnnotation(CGannotation a) { return Live(a, CG_INVALID_ANNOTATION_HANDLE_ERROR); }
CGeffect_s* LiveEffect(CGeffect e) { return Live(e, CG_INVALID_EFFECT_HANDLE_ERROR); }

struct TypeFacts {
  const char* word;
  CGtype type;
  CGparameterclass klass;
  int components;
};
// The component counts become the sizes of CGparameter_s::numbers, so object and sampler types
// with 0 hold no numbers. Structs have no row: FactsOfType gives null for CG_STRUCT, and callers
// have to deal with structs themselves.
const TypeFacts kTypes[] = {
    {"float", CG_FLOAT, CG_PARAMETERCLASS_SCALAR, 1},
    {"float2", CG_FLOAT2, CG_PARAMETERCLASS_VECTOR, 2},
    {"float3", CG_FLOAT3, CG_PARAMETERCLASS_VECTOR, 3},
    {"float4", CG_FLOAT4, CG_PARAMETERCLASS_VECTOR, 4},
    {"int", CG_INT, CG_PARAMETERCLASS_SCALAR, 1},
    {"bool", CG_BOOL, CG_PARAMETERCLASS_SCALAR, 1},
    {"float3x3", CG_FLOAT3x3, CG_PARAMETERCLASS_MATRIX, 9},
    {"float4x4", CG_FLOAT4x4, CG_PARAMETERCLASS_MATRIX, 16},
    {"string", CG_STRING, CG_PARAMETERCLASS_OBJECT, 0},
    {"texture", CG_TEXTURE, CG_PARAMETERCLASS_OBJECT, 0},
    {"sampler2D", CG_SAMPLER2D, CG_PARAMETERCLASS_SAMPLER, 0},
};

const TypeFacts* FactsOfWord(const std::string& word) {
  for (const TypeFacts& facts : kTypes) {
    if (word == facts.word) return &facts;
  }
  return nullptr;
}
const TypeFacts* FactsOfType(CGtype type) {
  for (const TypeFacts& facts : kTypes) {
    if (type == facts.type) return &facts;
  }
  return nullptr;
}

// ---- Reading a description ------------------------------------------------------------------

// Parameters of one list (an effect's, a struct's members) are reached one from the other.
void LinkSiblings(std::vector<std::unique_ptr<CGparameter_s>>& list) {
  // Written as i + 1 < size because size - 1 would wrap for an empty list. The list must be
  // complete by now, as a parameter added later would not be linked.
  for (size_t i = 0; i + 1 < list.size(); ++i) list[i]->next = list[i + 1].get();
}

struct Token {
  enum Kind { kEnd, kWord, kNumber, kText, kMark } kind = kEnd;
  std::string text;
  int line = 0;
};

// A recursive-descent parser. Each parsing method starts at the current token and leaves the
// position just behind what it read. Errors leave as std::runtime_error, whose text cgCreateEffect
// keeps as the listing.
class Reader {
 public:
  explicit Reader(const std::string& source) { Split(source); }

  std::unique_ptr<CGeffect_s> Effect() {
    auto effect = std::make_unique<CGeffect_s>();
    while (Peek().kind != Token::kEnd) {
      if (IsWord("technique")) {
        Next();
        effect->techniques.push_back(Word("a technique name"));
        // The annotations of a technique must be well formed, but with no parameter to hold them
        // they are dropped.
        if (IsMark("<")) Annotations(nullptr);
        SkipBlock();
        // The semicolon after a technique is optional; after a declaration it is required.
        if (IsMark(";")) Next();
      } else {
        effect->parameters.push_back(Declaration(""));
      }
    }
    return effect;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    // Reports the line of the token that is up next, which Peek always has.
    throw std::runtime_error("line " + std::to_string(Peek().line) + ": " + what);
  }
  const Token& Peek() const { return tokens_[at_]; }
  Token Next() {
    Token t = tokens_[at_];
    // The end token is never passed, so Peek stays within the vector however often Next is called.
    if (t.kind != Token::kEnd) ++at_;
    return t;
  }
  bool IsMark(const char* mark) const { return Peek().kind == Token::kMark && Peek().text == mark; }
  bool IsWord(const char* word) const { return Peek().kind == Token::kWord && Peek().text == word; }
  void Expect(const char* mark) {
    if (!IsMark(mark)) Fail(std::string("\"") + mark + "\" expected");
    Next();
  }
  std::string Word(const char* what) {
    if (Peek().kind != Token::kWord) Fail(std::string(what) + " expected");
    return Next().text;
  }
  double Number() {
    bool negative = false;
    // Split gives the sign as a mark of its own, so "-1.5" arrives as two tokens and is joined
    // here.
    if (IsMark("-")) {
      Next();
      negative = true;
    }
    if (Peek().kind != Token::kNumber) Fail("a number expected");
    const double value = std::strtod(Next().text.c_str(), nullptr);
    return negative ? -value : value;
  }
  // One number or a braced or constructed list of them ({1, 2} or float2(1, 2)).
  std::vector<double> Numbers() {
    std::vector<double> values;
    const char* close = nullptr;
    if (IsMark("{")) {
      close = "}";
    } else if (Peek().kind == Token::kWord && FactsOfWord(Peek().text) != nullptr) {
      Next();
      if (!IsMark("(")) Fail("\"(\" expected");
      close = ")";
    }
    if (close == nullptr) {
      // true and false are read only as a single value; inside a list Number accepts nothing but
      // numbers.
      if (IsWord("true") || IsWord("false")) return {Next().text == "true" ? 1.0 : 0.0};
      return {Number()};
    }
    Next();
    while (!IsMark(close)) {
      values.push_back(Number());
      // Either a comma or the closing mark must follow each number, so "{1 2}" fails. An empty
      // list passes and gives no values.
      if (!IsMark(close)) Expect(",");
    }
    Next();
    return values;
  }

  void Annotations(CGparameter_s* parameter) {
    Expect("<");
    while (!IsMark(">")) {
      auto annotation = std::make_unique<CGannotation_s>();
      const TypeFacts* facts = FactsOfWord(Word("an annotation type"));
      // Leaves strings, floats, ints, bools and vectors; matrices, textures and samplers are
      // refused.
      if (facts == nullptr || (facts->type != CG_STRING && facts->type != CG_FLOAT && facts->type != CG_INT &&
                               facts->type != CG_BOOL && facts->klass != CG_PARAMETERCLASS_VECTOR)) {
        Fail("an annotation of a type annotations cannot have");
      }
      annotation->type = facts->type;
      annotation->name = Word("an annotation name");
      Expect("=");
      if (facts->type == CG_STRING) {
        if (Peek().kind != Token::kText) Fail("a text expected");
        annotation->text = Next().text;
      } else {
        // Whole values and fractions go to separate vectors, because the getters hand out direct
        // pointers to int or float arrays.
        const bool whole = facts->type == CG_INT || facts->type == CG_BOOL;
        for (double v : Numbers()) {
          if (whole) {
            annotation->ints.push_back(Kora::Math::TruncateToInt32(v));
          } else {
            annotation->floats.push_back(static_cast<float>(v));
          }
        }
      }
      Expect(";");
      annotation->parameter = parameter;
      // Without a parameter the annotation is freed at the end of this round, so a registered
      // annotation always has an owner.
      if (parameter != nullptr) parameter->annotations.push_back(std::move(annotation));
    }
    Next();
  }

  // Reads pairs of state and value up to the closing brace. A texture name loses its angle
  // brackets and other values are kept as written, so MinFilter = Linear is stored as "MinFilter"
  // and "Linear".
  void SamplerStates(CGparameter_s* sampler) {
    if (!IsWord("sampler_state")) Fail("\"sampler_state\" expected");
    Next();
    Expect("{");
    while (!IsMark("}")) {
      std::string state = Word("a sampler state");
      Expect("=");
      std::string value;
      if (IsMark("<")) {
        Next();
        value = Word("a texture name");
        Expect(">");
      } else if (Peek().kind == Token::kWord || Peek().kind == Token::kNumber) {
        // A value is exactly one token; the semicolon expected next rejects anything longer.
        value = Next().text;
      } else {
        Fail("a sampler state value expected");
      }
      Expect(";");
      sampler->sampler_states.emplace_back(std::move(state), std::move(value));
    }
    Next();
  }

  // Reads the type, the name, then optionally a semantic, annotations and an initial value, in
  // that order, and a semicolon. A struct lists its members in braces before its name and calls
  // this method for each of them.
  std::unique_ptr<CGparameter_s> Declaration(const std::string& prefix) {
    auto parameter = std::make_unique<CGparameter_s>();
    if (IsWord("struct")) {
      Next();
      if (Peek().kind == Token::kWord) Next();  // the struct type's own name plays no part
      Expect("{");
      // The name of the struct comes only after its members, so they are read under their own
      // names and get their prefix below.
      std::vector<std::unique_ptr<CGparameter_s>> members;
      while (!IsMark("}")) members.push_back(Declaration(""));
      Next();
      parameter->type = CG_STRUCT;
      parameter->name = prefix + Word("a parameter name");
      for (auto& member : members) Rename(member.get(), parameter->name + ".");
      // Moving the list moves only the owning pointers; the members keep their addresses, so the
      // links made next stay valid.
      parameter->members = std::move(members);
      LinkSiblings(parameter->members);
    } else {
      const TypeFacts* facts = FactsOfWord(Word("a type"));
      if (facts == nullptr) Fail("an unknown type");
      parameter->type = facts->type;
      // Starts at zero and fixes the length, which later serves as the number of components the
      // parameter has.
      parameter->numbers.assign(static_cast<size_t>(facts->components), 0.0);
      parameter->name = prefix + Word("a parameter name");
    }
    if (IsMark(":")) {
      Next();
      parameter->semantic = Word("a semantic");
    }
    if (IsMark("<")) Annotations(parameter.get());
    if (IsMark("=")) {
      Next();
      Initial(parameter.get());
    }
    Expect(";");
    return parameter;
  }

  void Initial(CGparameter_s* parameter) {
    const TypeFacts* facts = FactsOfType(parameter->type);
    // A null row can only mean a struct here, since the other types were taken from the table.
    if (facts == nullptr) Fail("a struct takes no initial value");
    if (facts->type == CG_SAMPLER2D) return SamplerStates(parameter);
    if (facts->type == CG_STRING) {
      if (Peek().kind != Token::kText) Fail("a text expected");
      parameter->text = Next().text;
      return;
    }
    if (facts->type == CG_TEXTURE) Fail("a texture takes no initial value");
    const std::vector<double> values = Numbers();
    // Too many values are an error, but fewer are accepted: a float4 given {1, 2} becomes 1, 2, 0,
    // 0.
    if (values.size() > parameter->numbers.size()) Fail("more values than the type has components");
    for (size_t i = 0; i < values.size(); ++i) parameter->numbers[i] = values[i];
  }

  // Goes down through nested structs with the same prefix. With struct b inside struct a, member x
  // was already named "b.x" when b was read, and becomes "a.b.x" here.
  static void Rename(CGparameter_s* member, const std::string& prefix) {
    member->name = prefix + member->name;
    for (auto& inner : member->members) Rename(inner.get(), prefix);
  }

  // Counts braces over tokens, so braces within comments or quoted texts do not disturb the depth.
  // Returns just behind the brace that matches the first one.
  void SkipBlock() {
    Expect("{");
    for (int depth = 1; depth > 0;) {
      if (Peek().kind == Token::kEnd) Fail("\"}\" expected");
      const Token t = Next();
      if (t.kind == Token::kMark && t.text == "{") ++depth;
      if (t.kind == Token::kMark && t.text == "}") --depth;
    }
  }

  // Cuts the source into words, numbers, quoted texts and single-character marks, and drops spaces
  // and comments. Each token keeps its line for error messages.
  void Split(const std::string& s) {
    int line = 1;
    for (size_t i = 0; i < s.size();) {
      const char c = s[i];
      if (c == '\n') ++line;
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++i;
      } else if (s.compare(i, 2, "//") == 0) {
        while (i < s.size() && s[i] != '\n') ++i;
      } else if (s.compare(i, 2, "/*") == 0) {
        const size_t end = s.find("*/", i + 2);
        if (end == std::string::npos) throw std::runtime_error("line " + std::to_string(line) + ": unended comment");
        // The jump below passes over the line breaks in the comment, so they are counted here to
        // keep later line numbers right.
        for (size_t k = i; k < end; ++k) line += s[k] == '\n' ? 1 : 0;
        i = end + 2;
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        const size_t start = i;
        while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
        tokens_.push_back({Token::kWord, s.substr(start, i - start), line});
      } else if (std::isdigit(static_cast<unsigned char>(c)) ||
                 (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
        char* end = nullptr;
        // strtod decides where the number ends, so exponents such as 1e5 stay in one token.
        std::strtod(s.c_str() + i, &end);
        const size_t length = static_cast<size_t>(end - (s.c_str() + i));
        tokens_.push_back({Token::kNumber, s.substr(i, length), line});
        i += length;
        // Drops the suffix of "1.0f", which would otherwise become a word of its own and fail the
        // parse.
        if (i < s.size() && (s[i] == 'f' || s[i] == 'F')) ++i;
      } else if (c == '"') {
        // A text runs to the next quote; a backslash has no special meaning.
        const size_t end = s.find('"', i + 1);
        if (end == std::string::npos) throw std::runtime_error("line " + std::to_string(line) + ": unended text");
        tokens_.push_back({Token::kText, s.substr(i + 1, end - i - 1), line});
        i = end + 1;
      } else {
        // Any other character is a mark by itself, which is why IsMark is asked for one character
        // at a time.
        tokens_.push_back({Token::kMark, std::string(1, c), line});
        ++i;
      }
    }
    // Closes the vector, so even an empty source has a token for Peek to return.
    tokens_.push_back({Token::kEnd, "", line});
  }

  std::vector<Token> tokens_;
  size_t at_ = 0;
};

// Makes a parameter, its annotations and, by recursion, its members valid as handles. Runs once
// the parse has succeeded, so parts of a failed description never become valid.
void Register(CGparameter_s* parameter, CGeffect_s* effect) {
  parameter->effect = effect;
  Kit().live.insert(parameter);
  for (auto& annotation : parameter->annotations) Kit().live.insert(annotation.get());
  for (auto& member : parameter->members) Register(member.get(), effect);
}

// The reverse of Register. It walks the tree, so it has to run before the objects are freed.
void Forget(CGparameter_s* parameter) {
  Kit().live.erase(parameter);
  for (auto& annotation : parameter->annotations) Kit().live.erase(annotation.get());
  for (auto& member : parameter->members) Forget(member.get());
}

void ForgetEffect(CGeffect_s* effect) {
  Kit().live.erase(effect);
  for (auto& parameter : effect->parameters) Forget(parameter.get());
}

// Searches depth first, in the order of declaration, and compares full names: a member is found as
// "light.color", not as "color".
CGparameter_s* FindNamed(const std::vector<std::unique_ptr<CGparameter_s>>& list, const std::string& name) {
  for (const auto& parameter : list) {
    if (parameter->name == name) return parameter.get();
    if (CGparameter_s* inner = FindNamed(parameter->members, name)) return inner;
  }
  return nullptr;
}

// A numeric parameter of at least `components` components, else null with the error set.
CGparameter_s* Numeric(CGparameter parameter, size_t components) {
  CGparameter_s* p = LiveParameter(parameter);
  if (p == nullptr) return nullptr;
  // A count of 0 is refused explicitly, as the size comparison would let it pass for strings and
  // samplers.
  if (p->numbers.size() < components || components == 0) {
    Kit().error = CG_INVALID_PARAMETER_ERROR;
    return nullptr;
  }
  return p;
}

// Sets the first count components and leaves the rest: 3 values on a float4 keep its fourth, while
// a float2 is refused unchanged. Missing values are reported before the handle is looked at.
void SetNumbers(CGparameter parameter, const float* values, size_t count) {
  if (values == nullptr) {
    Kit().error = CG_INVALID_VALUE_ERROR;
    return;
  }
  CGparameter_s* p = Numeric(parameter, count);
  if (p == nullptr) return;
  for (size_t i = 0; i < count; ++i) p->numbers[i] = values[i];
}

template <class T>
int CopyNumbers(CGparameter parameter, int count, T* values) {
  CGparameter_s* p = LiveParameter(parameter);
  if (p == nullptr || values == nullptr || count <= 0) return 0;
  // Limits the copy to what exists: asking for 4 of a float3 copies 3 and returns 3. Strings,
  // samplers, textures and structs have no numbers and give 0.
  const int n = std::min(count, static_cast<int>(p->numbers.size()));
  for (int i = 0; i < n; ++i) {
    const double v = p->numbers[static_cast<size_t>(i)];
    // Integer callers get whole numbers, so the conversion of the stored doubles goes through
    // TruncateToInt32.
    if constexpr (std::is_integral_v<T>) {
      values[i] = static_cast<T>(Kora::Math::TruncateToInt32(v));
    } else {
      values[i] = static_cast<T>(v);
    }
  }
  return n;
}

}  // namespace

CGerror cgGetError() {
  const CGerror error = Kit().error;
  // Reading clears the error, so a second call in a row gives CG_NO_ERROR.
  Kit().error = CG_NO_ERROR;
  return error;
}

CGcontext cgCreateContext() {
  Kit().contexts.push_back(std::make_unique<CGcontext_s>());
  CGcontext_s* context = Kit().contexts.back().get();
  Kit().live.insert(context);
  return context;
}

void cgDestroyContext(CGcontext context) {
  if (Live(context, CG_INVALID_CONTEXT_HANDLE_ERROR) == nullptr) return;
  // Handles are withdrawn while the effects still exist, because ForgetEffect walks their
  // parameters; erasing the context below frees them all.
  for (auto& effect : context->effects) ForgetEffect(effect.get());
  Kit().live.erase(context);
  auto& contexts = Kit().contexts;
  for (auto it = contexts.begin(); it != contexts.end(); ++it) {
    if (it->get() == context) {
      contexts.erase(it);
      break;
    }
  }
}

const char* cgGetLastListing(CGcontext context) {
  if (Live(context, CG_INVALID_CONTEXT_HANDLE_ERROR) == nullptr || !context->has_listing) return nullptr;
  // Points into the context, so the text holds until a later failed parse replaces it or the
  // context is destroyed.
  return context->listing.c_str();
}

CGeffect cgCreateEffect(CGcontext context, const char* description, const char**) {
  if (Live(context, CG_INVALID_CONTEXT_HANDLE_ERROR) == nullptr) return nullptr;
  if (description == nullptr) {
    Kit().error = CG_INVALID_VALUE_ERROR;
    return nullptr;
  }
  std::unique_ptr<CGeffect_s> effect;
  try {
    // Built in a local pointer: when the parser throws, the partial effect is freed and the
    // context gains nothing but the listing.
    effect = Reader(description).Effect();
  } catch (const std::runtime_error& e) {
    context->listing = e.what();
    context->has_listing = true;
    Kit().error = CG_COMPILER_ERROR;
    return nullptr;
  }
  context->has_listing = false;
  LinkSiblings(effect->parameters);
  effect->context = context;
  // The address outlasts the move into the context below, because only the ownership moves.
  CGeffect_s* made = effect.get();
  Kit().live.insert(made);
  for (auto& parameter : made->parameters) Register(parameter.get(), made);
  context->effects.push_back(std::move(effect));
  return made;
}

CGeffect cgCreateEffectFromFile(CGcontext context, const char* file_name, const char** args) {
  if (Live(context, CG_INVALID_CONTEXT_HANDLE_ERROR) == nullptr) return nullptr;
  std::ifstream in(file_name != nullptr ? file_name : "", std::ios::binary);
  if (!in) {
    Kit().error = CG_FILE_READ_ERROR;
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return cgCreateEffect(context, text.str().c_str(), args);
}

void cgDestroyEffect(CGeffect effect) {
  if (LiveEffect(effect) == nullptr) return;
  // Must come before the erase below, which frees the effect and all its parameters.
  ForgetEffect(effect);
  auto& effects = effect->context->effects;
  for (auto it = effects.begin(); it != effects.end(); ++it) {
    if (it->get() == effect) {
      effects.erase(it);
      break;
    }
  }
}

// A plain question: an unknown handle gives CG_FALSE and, unlike LiveEffect, sets no error.
CGbool cgIsEffect(CGeffect effect) { return effect != nullptr && Kit().live.count(effect) != 0 ? CG_TRUE : CG_FALSE; }

CGparameter cgGetFirstEffectParameter(CGeffect effect) {
  if (LiveEffect(effect) == nullptr || effect->parameters.empty()) return nullptr;
  return effect->parameters.front().get();
}

// Stays within one list: after the last member of a struct comes null, not the parameter that
// follows the struct. A null without an error marks the end.
CGparameter cgGetNextParameter(CGparameter parameter) {
  CGparameter_s* p = LiveParameter(parameter);
  return p == nullptr ? nullptr : p->next;
}

// The way into a struct; the other members follow through cgGetNextParameter. A struct without
// members gives null and no error, any other type an error.
CGparameter cgGetFirstStructParameter(CGparameter parameter) {
  CGparameter_s* p = LiveParameter(parameter);
  if (p == nullptr) return nullptr;
  if (p->type != CG_STRUCT) {
    Kit().error = CG_INVALID_PARAMETER_ERROR;
    return nullptr;
  }
  return p->members.empty() ? nullptr : p->members.front().get();
}

CGparameter cgGetNamedEffectParameter(CGeffect effect, const char* name) {
  if (LiveEffect(effect) == nullptr || name == nullptr) return nullptr;
  return FindNamed(effect->parameters, name);
}

// Looks only at the effect's own list, so the semantics of struct members are not found, while
// cgGetNamedEffectParameter does go into structs.
CGparameter cgGetEffectParameterBySemantic(CGeffect effect, const char* semantic) {
  if (LiveEffect(effect) == nullptr || semantic == nullptr) return nullptr;
  for (const auto& parameter : effect->parameters) {
    if (parameter->semantic == semantic) return parameter.get();
  }
  return nullptr;
}

CGbool cgIsParameter(CGparameter parameter) {
  return parameter != nullptr && Kit().live.count(parameter) != 0 ? CG_TRUE : CG_FALSE;
}

const char* cgGetParameterName(CGparameter parameter) {
  CGparameter_s* p = LiveParameter(parameter);
  return p == nullptr ? nullptr : p->name.c_str();
}

const char* cgGetParameterSemantic(CGparameter parameter) {
  CGparameter_s* p = LiveParameter(parameter);
  return p == nullptr ? nullptr : p->semantic.c_str();
}

CGtype cgGetParameterType(CGparameter parameter) {
  CGparameter_s* p = LiveParameter(parameter);
  return p == nullptr ? CG_UNKNOWN_TYPE : p->type;
}

CGparameterclass cgGetParameterClass(CGparameter parameter) {
  CGparameter_s* p = LiveParameter(parameter);
  if (p == nullptr) return CG_PARAMETERCLASS_UNKNOWN;
  if (p->type == CG_STRUCT) return CG_PARAMETERCLASS_STRUCT;
  // Never null here: structs are answered above, and other types come from rows of the table.
  return FactsOfType(p->type)->klass;
}

int cgGetParameterValuefc(CGparameter parameter, int count, float* values) {
  return CopyNumbers(parameter, count, values);
}
int cgGetParameterValueic(CGparameter parameter, int count, int* values) {
  return CopyNumbers(parameter, count, values);
}

void cgSetParameter1f(CGparameter parameter, float value) { SetNumbers(parameter, &value, 1); }
void cgSetParameter1i(CGparameter parameter, int value) {
  // Stores the int directly as a double, which holds it exactly; going through the floats of
  // SetNumbers would turn 16777217 into 16777216.
  if (CGparameter_s* p = Numeric(parameter, 1)) p->numbers[0] = value;
}
void cgSetParameter3fv(CGparameter parameter, const float* values) { SetNumbers(parameter, values, 3); }
void cgSetParameter4fv(CGparameter parameter, const float* values) { SetNumbers(parameter, values, 4); }

const char* cgGetStringParameterValue(CGparameter parameter) {
  CGparameter_s* p = LiveParameter(parameter);
  if (p == nullptr) return nullptr;
  if (p->type != CG_STRING) {
    Kit().error = CG_INVALID_PARAMETER_ERROR;
    return nullptr;
  }
  // Points into the parameter, so a later cgSetStringParameterValue or the end of the effect can
  // make it invalid.
  return p->text.c_str();
}

void cgSetStringParameterValue(CGparameter parameter, const char* text) {
  CGparameter_s* p = LiveParameter(parameter);
  if (p == nullptr) return;
  if (p->type != CG_STRING || text == nullptr) {
    // A missing text takes precedence over a wrong type when both apply.
    Kit().error = text == nullptr ? CG_INVALID_VALUE_ERROR : CG_INVALID_PARAMETER_ERROR;
    return;
  }
  p->text = text;
}

CGannotation cgGetFirstParameterAnnotation(CGparameter parameter) {
  CGparameter_s* p = LiveParameter(parameter);
  return p == nullptr || p->annotations.empty() ? nullptr : p->annotations.front().get();
}

CGannotation cgGetNextAnnotation(CGannotation annotation) {
  CGannotation_s* a = LiveAnnotation(annotation);
  if (a == nullptr) return nullptr;
  const auto& list = a->parameter->annotations;
  // Annotations carry no link to the next one, so the list is searched for the current one each
  // time. The last one gives null.
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    if (list[i].get() == a) return list[i + 1].get();
  }
  return nullptr;
}

CGannotation cgGetNamedParameterAnnotation(CGparameter parameter, const char* name) {
  CGparameter_s* p = LiveParameter(parameter);
  if (p == nullptr || name == nullptr) return nullptr;
  for (const auto& annotation : p->annotations) {
    if (annotation->name == name) return annotation.get();
  }
  return nullptr;
}

const char* cgGetAnnotationName(CGannotation annotation) {
  CGannotation_s* a = LiveAnnotation(annotation);
  return a == nullptr ? nullptr : a->name.c_str();
}

CGtype cgGetAnnotationType(CGannotation annotation) {
  CGannotation_s* a = LiveAnnotation(annotation);
  return a == nullptr ? CG_UNKNOWN_TYPE : a->type;
}

const char* cgGetStringAnnotationValue(CGannotation annotation) {
  CGannotation_s* a = LiveAnnotation(annotation);
  // A wrong type gives null without an error, unlike cgGetStringParameterValue.
  return a == nullptr || a->type != CG_STRING ? nullptr : a->text.c_str();
}

const float* cgGetFloatAnnotationValues(CGannotation annotation, int* count) {
  // Cleared before any test, so the count is 0 whenever null is returned. The array belongs to the
  // annotation and must not be freed.
  if (count != nullptr) *count = 0;
  CGannotation_s* a = LiveAnnotation(annotation);
  if (a == nullptr || a->floats.empty()) return nullptr;
  if (count != nullptr) *count = static_cast<int>(a->floats.size());
  return a->floats.data();
}

const int* cgGetIntAnnotationValues(CGannotation annotation, int* count) {
  if (count != nullptr) *count = 0;
  CGannotation_s* a = LiveAnnotation(annotation);
  if (a == nullptr || a->ints.empty()) return nullptr;
  if (count != nullptr) *count = static_cast<int>(a->ints.size());
  return a->ints.data();
}

CGbool cgSetStringAnnotation(CGannotation annotation, const char* text) {
  CGannotation_s* a = LiveAnnotation(annotation);
  if (a == nullptr) return CG_FALSE;
  if (a->type != CG_STRING || text == nullptr) {
    Kit().error = text == nullptr ? CG_INVALID_VALUE_ERROR : CG_INVALID_PARAMETER_ERROR;
    return CG_FALSE;
  }
  a->text = text;
  return CG_TRUE;
}

const char* cgfxAskSamplerStateValue(CGparameter sampler, const char* state) {
  CGparameter_s* p = LiveParameter(sampler);
  if (p == nullptr || state == nullptr) return nullptr;
  // Names are compared with case, and the first match wins if a state was written twice.
  for (const auto& [name, value] : p->sampler_states) {
    if (name == state) return value.c_str();
  }
  return nullptr;
}

void cgSetSamplerState(CGparameter sampler) {
  CGparameter_s* p = LiveParameter(sampler);
  if (p == nullptr) return;
  if (p->type != CG_SAMPLER2D) {
    Kit().error = CG_INVALID_PARAMETER_ERROR;
    return;
  }
  // Without a bound texture there is nothing to record the states under, and that is not an error.
  if (p->texture == 0) return;
  std::string states;
  // Keeps the order of the description: MinFilter = Linear and WrapS = Repeat become the lines
  // "MinFilter=Linear" and "WrapS=Repeat".
  for (const auto& [name, value] : p->sampler_states) states += name + "=" + value + "\n";
  // Replaces the record as a whole, so states applied earlier through another sampler do not
  // linger.
  Kit().applied[p->texture] = states;
}

// ---- Texture objects ------------------------------------------------------------------------

GLuint cgfxGLCreateTexture(const char* image_file) {
  // Counting up before use makes 1 the first name and leaves 0 free to mean "no texture". Deleting
  // does not lower the counter, so names do not come back into use.
  const GLuint texture = ++Kit().last_texture;
  Kit().textures[texture] = image_file != nullptr ? image_file : "";
  return texture;
}

void cgfxGLDeleteTexture(GLuint texture) {
  Kit().textures.erase(texture);
  Kit().applied.erase(texture);
}

CGbool cgfxGLIsTexture(GLuint texture) { return Kit().textures.count(texture) != 0 ? CG_TRUE : CG_FALSE; }

void cgGLSetTextureParameter(CGparameter parameter, GLuint texture) {
  CGparameter_s* p = LiveParameter(parameter);
  if (p == nullptr) return;
  if (p->type != CG_SAMPLER2D && p->type != CG_TEXTURE) {
    Kit().error = CG_INVALID_PARAMETER_ERROR;
    return;
  }
  // 0 passes without a lookup and unbinds; any other name must belong to a texture that exists
  // now.
  if (texture != 0 && cgfxGLIsTexture(texture) == CG_FALSE) {
    Kit().error = CG_INVALID_VALUE_ERROR;
    return;
  }
  p->texture = texture;
}

GLuint cgGLGetTextureParameter(CGparameter parameter) {
  CGparameter_s* p = LiveParameter(parameter);
  return p == nullptr ? 0 : p->texture;
}

std::string cgfxGLAskAppliedSamplerStates(GLuint texture) {
  auto found = Kit().applied.find(texture);
  // A texture with no recorded states gives an empty string, as does one bound to a sampler that
  // has no states.
  return found == Kit().applied.end() ? std::string() : found->second;
}
