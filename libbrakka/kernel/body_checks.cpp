// Body checks: the host's kernel checker run on bodies and on the bodies of assemblies, and the
// report of the faults it finds, each entity described from the kernel's type hierarchy.
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor/qw_assembly.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_query_ki.h>
#include <gemkor/qw_session.h>
#include <kora/env.h>
#include <kora/error.h>
#include <qx_body_checks.h>

#include <cstdio>
#include <vector>

namespace {

// The family codes are matched against the first of the three hierarchy values the kernel gives
// for an entity, and the kind codes against the second. The two class codes are matched against
// what class_of answers.
constexpr int kFamilyGeometry = 1001;
constexpr int kFamilyTopology = 1002;
constexpr int kFamilyAssociated = 1003;
constexpr int kKindPoint = 2001;
constexpr int kKindCurve = 2002;
constexpr int kKindSurface = 2003;
constexpr int kKindTransform = 2004;
constexpr int kClassBody = 5006;
constexpr int kClassAssembly = 5008;

// One buffer serves every unknown text, and each call of unknown overwrites it. A pointer into it
// has to be used up before the next entity is described, so two descriptions cannot go into the
// same log line.
char g_unknown[400];

const char* unknown(const char* level, int code) {
  std::snprintf(g_unknown, sizeof g_unknown, "UNKNOWN %s type %d", level, code);
  return g_unknown;
}

// The class code is turned into an index by taking off 3001, so 3004 gives texts[3], "an
// intersection curve". The order of the table is therefore part of the mapping, and a new text at
// its end needs the upper bound moved with it. 100007 lies outside the run and has its own test.
const char* curve_text(int cls) {
  static const char* const texts[] = {"a line",         "a circle",    "an ellipse",      "an intersection curve",
                                      "a B-curve",      "an sp-curve", "a foreign curve", "a constant parameter curve",
                                      "a trimmed curve"};
  if (cls >= 3001 && cls <= 3009) return texts[cls - 3001];
  if (cls == 100007) return "a pline curve";
  return unknown("curve", cls);
}

// Works as curve_text does, from 4001: class 4011 reads texts[10], "a foreign surface", the last
// entry.
const char* surface_text(int cls) {
  static const char* const texts[] = {"a plane",
                                      "a cylinder",
                                      "a cone",
                                      "a sphere",
                                      "a torus",
                                      "a parametric surface",
                                      "a blending surface",
                                      "an offset surface",
                                      "a swept surface",
                                      "a swung surface",
                                      "a foreign surface"};
  if (cls >= 4001 && cls <= 4011) return texts[cls - 4001];
  if (cls == 100001) return "a mesh surface";
  return unknown("surface", cls);
}

// Class 5006 reads texts[5], "a body", and 5008 reads texts[7], "an assembly", in step with
// kClassBody and kClassAssembly.
const char* topology_text(int cls) {
  static const char* const texts[] = {"a vertex",    "an edge",     "a loop",    "a face", "a shell", "a body",
                                      "an instance", "an assembly", "the world", "a fin",  "a region"};
  if (cls >= 5001 && cls <= 5011) return texts[cls - 5001];
  return unknown("topology", cls);
}

// A text chosen while the hierarchy goes deeper is noted when checking is on.
const char* chosen(const char* text, int code, int levels_left) {
  // The log line is extra output for whoever is checking; the text returned is the same with
  // checking on or off.
  if (levels_left > 0 && MACH__checking_level >= 1) ERROR_lprintf("Type %d has %d more levels\n", code, levels_left);
  return text;
}

// The fault lines: %d the entity, %s its description.
struct FaultLine {
  int token;
  const char* format;
  // Tells log_fault which arguments to pass, so it must agree with the format: true needs both %d
  // and %s in that order. A line with false gets no description.
  bool described;
};
// The table is searched from the top and the first match ends the search, so the order carries no
// meaning but a token should appear once. A token that is not listed, such as 13807, falls through
// to the "unrecognized" line.
const FaultLine kFaultLines[] = {
    {13801, "   The body is inside out\n", false},
    {13802, "   Data Structure corrupt\n", false},
    {13803, "   The entity %d (%s) has missing geometry\n", true},
    {13804, "   The entity %d (%s) is self intersecting\n", true},
    {13805, "   The entity %d (%s) is self-intersecting\n", true},
    {13806, "   The entity %d (%s) is degenerate\n", true},
    {13808, "   The entity %d (%s) contains invalid geometry\n", true},
    {13810, "   The %d (%s) has size box violation\n", true},
    {13812, "   The entity %d (%s) caused a checker failure\n", true},
    {13816, "   The body contains wireframe face/face inconsistency\n", false},
    {13817, "   The ring edge %d has open or non-periodic geometry\n", false},
    {13818, "   A vertex on entity %d (%s) is not on the curve\n", true},
    {13819, "   The entity %d (%s) is reversed\n", true},
    {13820, "   SP curves of entity %d (%s) are not within tolerance\n", true},
    {13821, "   The vertices of entity %d (%s) touch\n", true},
    {13822, "   A vertex on entity %d (%s) is not on the surface\n", true},
    {13823, "   An edge on entity %d (%s) is not on the surface\n", true},
    {13824, "   The edges of entity %d (%s) are incorrectly ordered\n", true},
    {13825, "   The entity %d (%s) is missing a vertex at surface singularity\n", true},
    {13826, "   The entity %d (%s) has inconsistent loops\n", true},
    {13827, "   The %d (%s) is not G1 continuous\n", true},
    {13828, "   The shells of entity %d (%s) are inconsistent\n", true},
    {13829, "   Failure during face-face check\n", false},
    {13830, "   The body contains wireframe edge/face inconsistency\n", false},
    {13831, "   The body contains wireframe edge/edge inconsistency\n", false},
    {13832, "   The faces of entity %d (%s) are incorrectly ordered\n", true},
    {13833, "   The entity %d (%s) has geometry/topology inconsistency\n", true},
    {13834, "   The body contains acorn shell/shell inconsistency\n", false},
    {13835, "   The regions of the body are inconsistent\n", false},
    {13836, "   Invalid or duplicate identifiers\n", false},
};

// Writes one line for one fault. The entity is described at full depth, and only for lines whose
// format has room for the description.
void log_fault(int token, int entity) {
  for (const FaultLine& line : kFaultLines) {
    if (line.token != token) continue;
    if (line.described) {
      ERROR_lprintf(line.format, entity, QX_describe_entity(entity, 0));
    } else if (token == 13817) {
      // This is the one undescribed line that still prints the entity number, so it gets its
      // argument here.
      ERROR_lprintf(line.format, entity);
    } else {
      // The remaining texts take no arguments and are passed as data to "%s", not as a format.
      ERROR_lprintf("%s", line.format);
    }
    return;
  }
  ERROR_lprintf("   Fault token %d is unrecognized\n", token);
}

// Copies a kernel list into a vector and leaves the list itself alive. A zero list, a failed
// count, an empty list and a failed read all come back as an empty vector, so the caller cannot
// tell them apart.
std::vector<int> list_values(int list, bool tags) {
  std::vector<int> values;
  if (list == 0) return values;
  int count = 0, ifail = 0;
  KI_colist(&list, &count, &ifail);
  if (ifail != 0 || count <= 0) return values;
  values.resize(static_cast<size_t>(count));
  const int first = 1;
  // Lists of entities and lists of plain integers have separate read calls; the caller has to know
  // which kind it holds.
  if (tags)
    KI_gttgli(&list, &first, &count, values.data(), &ifail);
  else
    KI_gtinli(&list, &first, &count, values.data(), &ifail);
  // The vector was already sized to count, so after a failed read it would hold zeros or partial
  // values that look like results.
  if (ifail != 0) values.clear();
  return values;
}

void delete_list(int list) {
  if (list == 0) return;
  int ifail = 0;
  KI_delist(&list, &ifail);
}

// The answer 0 stands for an entity whose class cannot be asked. It equals neither class constant,
// so such an entity ends in the last branch of QX_check_body_or_assembly.
int class_of(int entity) {
  int cls = 0;
  if (QW_ENTITY_ask_class(entity, &cls) != 0) return 0;
  return cls;
}

}  // namespace

// Answers a text for the entity, as exact as depth allows: 1 stops at the family, 2 at the kind,
// and 0 or anything from 3 up goes to the class. The pointer is either to a constant text or to
// the shared buffer of unknown, so the caller must not free it.
const char* QX_describe_entity(int entity, int depth) {
  int values[3] = {0, 0, 0};
  const int item = KI_ENENTY_hierarchy;
  int ifail = 0;
  KI_enenty(&entity, &item, values, &ifail);
  if (ifail != 0) return unknown("object", 0);
  int levels = 3;
  // Depth 2 gives levels 2, while depth 0, 5 or a negative number leaves levels at 3.
  if (depth > 0 && depth < levels) levels = depth;
  const int family = values[0];
  if (family != kFamilyGeometry && family != kFamilyTopology && family != kFamilyAssociated) {
    return unknown("object", family);
  }
  if (levels == 1) {
    const char* text = family == kFamilyGeometry   ? "a geometry entity"
                       : family == kFamilyTopology ? "a topology entity"
                                                   : "an associate data entity";
    return chosen(text, family, 2);
  }
  // Associated data has no finer texts here, so its family text serves at every depth.
  if (family == kFamilyAssociated) return chosen("an associate data entity", family, levels - 1);
  if (family == kFamilyTopology) return topology_text(levels >= 3 ? values[2] : values[1]);
  const int kind = values[1];
  switch (kind) {
    case kKindPoint:
    // A point may come with either of two codes at this level, and both must lead to the same
    // text.
    case QW_CLASS_point:
      return chosen("a point", kind, levels - 2);
    case kKindTransform:
      return chosen("a transform entity", kind, levels - 2);
    case kKindCurve:
      return levels >= 3 ? curve_text(values[2]) : chosen("a curve entity", kind, 1);
    case kKindSurface:
      return levels >= 3 ? surface_text(values[2]) : chosen("a surface entity", kind, 1);
    default:
      return unknown("geometry", kind);
  }
}

bool QX_perform_check() {
  // The variable is looked up once, on the first call, and the answer holds until the process
  // ends; setting it later has no effect.
  static const bool on = Kora::System::EnvironmentVariable("QKII_CHECK_GEMKOR").IsSet();
  return on;
}

// Runs the checker on one entity, logs each fault and answers true only when the check ran and
// found faults. False covers both a check that failed and one that found nothing.
bool QX_chcken(int entity, int max_faults, int n_options, const int* options) {
  int n_faults = 0, codes = 0, entities = 0, aux = 0;
  const int status = QWP_chcken(entity, max_faults, n_options, options, &n_faults, &codes, &entities, &aux);
  const std::vector<int> tokens = list_values(codes, false);
  const std::vector<int> at = list_values(entities, true);
  // The auxiliary tags are copied out now because release needs them to delete the entities one by
  // one before the list that names them goes.
  const std::vector<int> auxiliary = list_values(aux, true);
  // The checker hands out its lists also when it finds nothing; they are always released.
  auto release = [&] {
    delete_list(codes);
    delete_list(entities);
    for (int a : auxiliary) {
      int ifail = 0;
      if (a != 0) KI_delent(&a, &ifail);
    }
    delete_list(aux);
  };
  if (status != 0 || n_faults == 0) {
    release();
    return false;
  }
  ERROR_lprintf("The entity %d (%s) has %d faults\n", entity, QX_describe_entity(entity, 0), n_faults);
  for (int i = 0; i < n_faults; ++i) {
    // The count comes apart from the lists, so a list shorter than n_faults is read as 0 past its
    // end. A missing token is then logged as "Fault token 0 is unrecognized".
    const int token = i < static_cast<int>(tokens.size()) ? tokens[static_cast<size_t>(i)] : 0;
    const int tag = i < static_cast<int>(at.size()) ? at[static_cast<size_t>(i)] : 0;
    log_fault(token, tag);
  }
  release();
  // A body with faults is also asked for its box, to log whether that query fails on it too. The
  // box itself is not used, and the outcome does not change the answer.
  if (class_of(entity) == kClassBody) {
    try {
      double box[6];
      int ifail = 0;
      KI_enbxen(&entity, box, &ifail);
      if (ifail != 0) ERROR_lprintf("The body %d returns an ifail of %d from ENBXEN\n", entity, ifail);
    } catch (const Kora::Error::Exception& e) {
      // The kernel's error may arrive as an ifail or as an exception; both end in the same log
      // line, and the exception goes no further.
      ERROR_lprintf("The body %d returns an ifail of %d from ENBXEN\n", entity, e.askCode());
    }
  }
  return true;
}

// Checks a body directly and an assembly through the part of each of its instances. The results of
// the checks are only logged. A part used by two instances is checked twice.
void QX_check_body_or_assembly(int entity) {
  const int cls = class_of(entity);
  if (cls == kClassAssembly) {
    int n = 0;
    int* instances = nullptr;
    if (QW_ASSEMBLY_ask_instances(entity, &n, &instances) != 0) return;
    // The instances are copied so that the kernel's array can be freed before the checks begin,
    // whatever happens during them.
    std::vector<int> list(instances, instances + n);
    QW_MEMORY_free(instances);
    for (int instance : list) {
      int body = 0;
      // An instance whose part cannot be asked, or is 0, is passed over and the loop goes on to
      // the next one.
      if (QW_INSTANCE_ask_part(instance, &body) == 0 && body != 0) QX_chcken(body, 0, 0, nullptr);
    }
  } else if (cls == kClassBody) {
    QX_chcken(entity, 0, 0, nullptr);
  } else {
    // One unreadable entity must not end the import of the rest.
    ERROR_lprintf("Unknown class of imported part: entity %d of class %d is not checked\n", entity, cls);
  }
}
