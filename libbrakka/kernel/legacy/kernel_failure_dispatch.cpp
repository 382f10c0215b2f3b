// The kernel failure dispatcher qxerr: a failure code of the older kernel interface becomes a
// user-level message and a flag in vkierr, a diagnostic in the system log, and, by run mode, a
// legacy error report or the end of the operation through the interface's error exit.
#include <gemkor/ki.h>
#include <kernel/legacy/kernel_failure_dispatch.h>
#include <kora/dss.h>
#include <kora/error.h>
#include <kora/frustrum_host.h>
#include <kora/legacy_errors.h>
#include <kora/rdebug.h>
#include <qxerr.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

constexpr int kMessageCapacity = 300;
constexpr size_t kRoutineNameMax = 35;
constexpr int kScriptorWidth = 80;
constexpr int kTraceIndentStep = 2;
constexpr int kTraceIndentMax = 100;
constexpr const char* kTraceToken = "DSS_GO_abort";

// Items of KI_oulerr.
constexpr int kItemRoutine = 13101;
constexpr int kItemCodeName = 13102;
constexpr int kItemDescription = 13103;
constexpr int kItemArgument = 13104;
constexpr int kItemArrayIndex = 13105;
constexpr int kItemListEntry = 13106;
constexpr int kItemTagValue = 13107;

QXERR_state_s g_state;
int g_trace_indent = 0;

bool Tracing() { return RDEBUG_ask_flag(kTraceToken, 1) != 0; }

void Trace(const char* format, const char* text) {
  if (!Tracing()) return;
  std::string line(static_cast<size_t>(g_trace_indent), ' ');
  line += format;
  ERROR_lprintf(line.c_str(), text);
}

// Traces the entry of a routine and indents until the guard goes.
class TraceScope {
 public:
  explicit TraceScope(const char* routine) : saved_(g_trace_indent) {
    Trace("Entering %s\n", routine);
    g_trace_indent = std::min(g_trace_indent + kTraceIndentStep, kTraceIndentMax);
  }
  ~TraceScope() { g_trace_indent = saved_; }
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

 private:
  int saved_;
};

// One item of the interface's description of the last failure.
struct FailureItem {
  int value = -1;
  std::string text;
};

FailureItem AskFailureItem(int item) {
  FailureItem result;
  char text[kMessageCapacity] = {};
  int length = kMessageCapacity;
  int value = -1;
  KI_oulerr(&item, &value, text, &length);
  result.value = value;
  text[kMessageCapacity - 1] = '\0';
  result.text = text;
  return result;
}

// The message of vkierr, bounded by its 300 characters (at most 299 and the terminator).
void SetMessage(const std::string& text) { STR_copy(vkierr.message, text.c_str(), kMessageCapacity); }

void AppendRaw(const std::string& text) { STR_strcat(vkierr.message, text.c_str(), kMessageCapacity); }

std::string Translated(const char* text) {
  char out[kMessageCapacity];
  nat110(text, out, kMessageCapacity);
  return out;
}

void Replace(const char* text) { SetMessage(Translated(text)); }
void Append(const char* text) { AppendRaw(Translated(text)); }

// " In " and the failing routine's name (the name is not translated).
void AppendRoutine() {
  Append(" In ");
  AppendRaw(g_state.last_routine);
}

void JournalRule(int code) {
  vkierr.flag = QXERR_FLAG_USER;
  switch (code) {
    case 561:
      Append("Invalid Journal File Specification");
      break;
    case 1000:
      Append("Journal File Already Exists");
      break;
    case 900:
      Append("Unspecified Error with Journal File");
      break;
    default:
      Append("Journal File Error Should Never Occur");
      break;
  }
}

const char* GraphicsErrorText(int go_error) {
  switch (go_error) {
    case 4001:
      return "Unspecified Error Encountered";
    case 4002:
      return "Rubber Object Detected";
    case 4003:
      return "Surface Angular Tolerance Too Small";
    case 4004:
      return "Surface Distance Tolerance Too Small";
    case 4005:
      return "Curve Angular Tolerance Too Small";
    case 4006:
      return "Curve Distance Tolerance Too Small";
    case 4007:
      return "Chord Length Tolerance Too Small";
    case 4008:
      return "Facet Width Tolerance Too Small";
    case -1:
      return "User Abort Encountered";
    case -2:
      return "Virtual Memory Exhausted";
    case -3:
      return "SLA Fatal Error Encountered";
    default:
      return nullptr;
  }
}

void GraphicalOutputAbort() {
  TraceScope scope("go_abort");
  const int go_error = vkierr.graphics_error[0];
  if (Tracing()) Trace("GOERR %s\n", std::to_string(go_error).c_str());
  vkierr.flag = go_error == -3 ? QXERR_FLAG_KNOWN : QXERR_FLAG_GO_ABORT;
  const char* text = GraphicsErrorText(go_error);
  if (text == nullptr) {
    Trace("%s\n", "Unknown GO error code found");
    text = "Unknown Go Error Code Encountered";
  }
  Replace(text);
  const std::string& routine = g_state.last_routine;
  if (routine == "Rrfcet") {
    Append(" While Rendering Facets");
  } else if (routine == "Rrhidl") {
    Append(" While Rendering Hidden Display");
  } else if (routine == "Rrpixl") {
    Append(" While Rendering Shaded Image");
  } else if (routine == "Rrvdep") {
    Append(" While Rendering View Dependent Data");
  } else if (routine == "Rrvind") {
    Append(" While Rendering View Independent Data");
  } else {
    Append(" While Rendering Image");
  }
}

// A row of the rule by routine: the phrase appended and the flag for the code.
struct RoutineRule {
  const char* routine;
  const char* phrase;
  int (*flag)(int code);
};

int Flag3(int) { return QXERR_FLAG_USER; }
int Flag1(int) { return QXERR_FLAG_KNOWN; }
int Flag4(int) { return QXERR_FLAG_REPORT; }
int FlagOucocu(int code) {
  return code == 67 || code == 914 || code == 957 || code == 961 ? QXERR_FLAG_KNOWN : QXERR_FLAG_USER;
}
int FlagCrcoso(int code) { return code == 4 ? QXERR_FLAG_KNOWN : QXERR_FLAG_USER; }
int FlagCrtoso(int code) { return code == 16 || code == 507 ? QXERR_FLAG_KNOWN : QXERR_FLAG_USER; }
int FlagMergen(int code) { return code == 48 ? QXERR_FLAG_KNOWN : QXERR_FLAG_REPORT; }
int FlagSwient(int code) { return code == 1 ? QXERR_FLAG_KNOWN : QXERR_FLAG_USER; }
int FlagFndatt(int code) { return code == 99 ? QXERR_FLAG_KNOWN : QXERR_FLAG_REPORT; }
int FlagBlnfix(int code) { return code == 330 ? QXERR_FLAG_KNOWN : QXERR_FLAG_REPORT; }
int FlagSavsnp(int code) { return code == 928 ? QXERR_FLAG_KNOWN : QXERR_FLAG_USER; }
int FlagOubsed(int code) { return code == 914 ? QXERR_FLAG_KNOWN : QXERR_FLAG_USER; }
int FlagCrofsu(int code) { return code == 141 || code == 1037 ? QXERR_FLAG_KNOWN : QXERR_FLAG_REPORT; }
// SAVMOD and ROLSMK answer a full disk with a message of their own (below).
int FlagDiskFull(int code) { return code == 1052 ? QXERR_FLAG_KNOWN : QXERR_FLAG_REPORT; }

const RoutineRule kRoutineRules[] = {
    {"Oucocu", " While Selecting", FlagOucocu},
    {"CRBXSO", " During Block Solid Creation", Flag3},
    {"CRCOSO", " During Conical Solid Creation", FlagCrcoso},
    {"CRCYSO", " During Cylindrical Solid Creation", Flag3},
    {"CRFASU", " While Attaching a Surface to a Face", Flag3},
    {"CRPRSO", " During Prismatic Solid Creation", Flag3},
    {"CRSPSO", " During Spherical Solid Creation", Flag3},
    {"CRTOSO", " During Toroidal Solid Creation", FlagCrtoso},
    {"INTBYS", " During Intersection Operation", Flag3},
    {"MASSPR", " While Calculating Mass Properties", Flag3},
    {"MERGEN", " During Join Operation", FlagMergen},
    {"PIERCE", " While Creating Hole in Sweep Generator", Flag3},
    {"SCRIBE", " While Subdividing a Face", Flag3},
    {"SWEENT", " During Extrusion Operation", Flag3},
    {"SWIENT", " During Revolving Operation", FlagSwient},
    {"SUBBYS", " During Subtraction Operation", Flag3},
    {"TAPFAS", " During Taper Operation", Flag3},
    {"TWEFAC", " During Move Face Operation", Flag3},
    {"TWSUFA", " During Replace Face Operation", Flag3},
    {"UNIBYS", " During Union Operation", Flag3},
    {"IDSOFF", " While Getting the Surface of a Face", Flag1},
    {"DELFAS", " During Delete Face Operation", Flag3},
    {"CRPLSU", " While Creating a Planar Surface", Flag3},
    {"CRCOSU", " While Creating a Conical Surface", Flag3},
    {"CRCYSU", " While Creating a Cylindrical Surface", Flag3},
    {"CRSPSU", " While Creating a Spherical Surface", Flag3},
    {"CRTOSU", " While Creating a Toroidal Surface", Flag3},
    {"FNDATT", " While Searching For An Attribute", FlagFndatt},
    {"SAVMOD", " While Filing Gemkor Data", FlagDiskFull},
    {"GETMOD", " While Retrieving Gemkor Data", Flag3},
    {"CHCKBY", " While Performing a Validity Check", Flag1},
    {"CHCKEN", " While Performing a Validity Check", Flag3},
    {"NEGENT", " While Reversing Surface/Face Normal", Flag3},
    {"CRBSPS", " While Converting a B-SURFACE", Flag3},
    {"CRBYGE", " While Converting a Surface to a Face", Flag3},
    {"CRSOFA", " During Sew Operation", Flag3},
    {"BLNFIX", " During Blending Operation", FlagBlnfix},
    {"INCUCU", " While Intersecting Curves", Flag3},
    {"SAVSNP", " While Taking Snapshot", FlagSavsnp},
    {"STOMOD", " While Stopping Modeler", Flag4},
    {"OUBSED", " While Extracting Curve Data", FlagOubsed},
    {"CROFSU", " While Offsetting Solid", FlagCrofsu},
    {"ROLSMK", " While Setting Rollmark", FlagDiskFull},
};

void RuleByRoutine(int code) {
  const std::string& routine = g_state.last_routine;
  const RoutineRule* rule = nullptr;
  for (const RoutineRule& row : kRoutineRules) {
    if (routine == row.routine) {
      rule = &row;
      break;
    }
  }
  if (rule == nullptr) {
    vkierr.flag = QXERR_FLAG_REPORT;
    AppendRoutine();
    return;
  }
  vkierr.flag = rule->flag(code);
  const char* phrase = rule->phrase;
  if (routine == "TAPFAS" && vkierr.context == QXERR_CONTEXT_EXTRUDE) {
    vkierr.flag = QXERR_FLAG_KNOWN;
    phrase = " During Extrusion Operation";
  } else if (routine == "TAPFAS" && vkierr.context == QXERR_CONTEXT_REVOLVE) {
    vkierr.flag = QXERR_FLAG_KNOWN;
    phrase = " During Revolving Operation";
  } else if (code == 1052 && routine == "SAVMOD") {
    Replace("Disk Full - Unable to Save Solids");
  } else if (code == 1052 && routine == "ROLSMK") {
    Replace("Disk Full - Roll Mark Failure");
  }
  Append(phrase);
  if (vkierr.flag == QXERR_FLAG_REPORT) AppendRoutine();
}

const char* OperationByContext() {
  switch (vkierr.context) {
    case QXERR_CONTEXT_EXTRUDE:
      return "Extrusion Operation Resulted";
    case QXERR_CONTEXT_REVOLVE:
      return "Revolving Operation Resulted";
    case QXERR_CONTEXT_TAPER:
      return "Tapering Operation Resulted";
    default:
      return "Operation Resulted";
  }
}

// The rule of the code table that matches; false when only the rule by routine applies.
bool CodeRule(int code) {
  const int context = vkierr.context;
  switch (code) {
    case 952:
      if (context == QXERR_CONTEXT_SOLIDS_DATA) {
        vkierr.flag = QXERR_FLAG_MISMATCH;
        SetMessage(Translated("Solids Data Mismatch. ") + Translated("Refile Part After Solids Clean-UP"));
      } else {
        // A mismatch outside the reading of solids data is reported like the other failures
        // without a message of their own.
        vkierr.flag = QXERR_FLAG_REPORT;
        AppendRoutine();
      }
      return true;
    case 79:
      if (context == QXERR_CONTEXT_SELECT_CURVES) {
        vkierr.flag = QXERR_FLAG_USER;
        Replace("No Curves Selected");
      } else {
        vkierr.flag = QXERR_FLAG_REPORT;
        AppendRoutine();
      }
      return true;
    case 967:
      GraphicalOutputAbort();
      return true;
    case 901:
      vkierr.flag = QXERR_FLAG_ABORT;
      if (context == QXERR_CONTEXT_BSURFACE) {
        Replace("Modeler Has Run Out of Virtual Memory While Converting B-SURFACE");
      } else if (context == QXERR_CONTEXT_INTERSECTION) {
        Replace("Modeler Has Run Out of Virtual Memory While Converting Intersection");
      } else if (context == QXERR_CONTEXT_TEMPORARY_SPACE) {
        Replace("Modeler Has Run Out of Virtual Memory While Requesting Temporary Space");
      } else {
        AppendRoutine();
      }
      vkierr.context = QXERR_CONTEXT_HANDLED;
      return true;
    case 900:
      if (context == QXERR_CONTEXT_BB_INIT) {
        vkierr.flag = QXERR_FLAG_KNOWN;
        Replace("System Error Occurred While Initializing the Bulletin Board");
      } else if (context == QXERR_CONTEXT_BB_OUTPUT) {
        vkierr.flag = QXERR_FLAG_REPORT;
        Replace("System Error Occurred While Outputting the Bulletin Board");
      } else {
        vkierr.flag = QXERR_FLAG_REPORT;
        AppendRoutine();
      }
      vkierr.context = QXERR_CONTEXT_HANDLED;
      return true;
    case 10:
      if (context == QXERR_CONTEXT_SURFACE_TYPE) {
        vkierr.flag = QXERR_FLAG_USER;
        Replace("Invalid Surface Type");
      } else if (context == QXERR_CONTEXT_EDGE_TYPE) {
        vkierr.flag = QXERR_FLAG_USER;
        Replace("Invalid Edge Type");
      } else {
        vkierr.flag = QXERR_FLAG_REPORT;
        AppendRoutine();
      }
      return true;
    case 531:
      if (context == QXERR_CONTEXT_SINGLE_SOLID) {
        vkierr.flag = QXERR_FLAG_USER;
        Replace("Surfaces Do Not Form Single Solid");
      } else {
        vkierr.flag = QXERR_FLAG_REPORT;
        AppendRoutine();
      }
      return true;
    case 13402:
    case 13403:
      vkierr.flag = QXERR_FLAG_KNOWN;
      Replace(OperationByContext());
      Append(code == 13402 ? " In Negated but Now Valid Object" : " In a Self-INTERSECTING Object");
      return true;
    case 101:
      if (context == QXERR_CONTEXT_EXTRUDE) {
        vkierr.flag = QXERR_FLAG_USER;
        Replace("Sweep Operation Requires Solid Body Result");
      } else {
        vkierr.flag = QXERR_FLAG_REPORT;
        AppendRoutine();
      }
      return true;
    case 947:
    case 948:
      vkierr.flag = QXERR_FLAG_ABORT;
      AppendRoutine();
      vkierr.context = QXERR_CONTEXT_HANDLED;
      if (code == 948) {
        vkierr.flag = QXERR_FLAG_REPORT;
        g_state.report_severity = 2;
      }
      return true;
    case 850:
      vkierr.flag = QXERR_FLAG_USER;
      Replace("Unable to Set Roll Mark");
      return true;
    case 854:
      vkierr.flag = QXERR_FLAG_USER;
      Replace("Unable to Roll Back ");
      return true;
    case 855:
      vkierr.flag = QXERR_FLAG_USER;
      Replace("Solid Undo Is Disabled");
      return true;
    default:
      return false;
  }
}

// The failure item by item, written to the system log.
void WriteDiagnostic(int code) {
  const FailureItem routine = AskFailureItem(kItemRoutine);
  const FailureItem code_name = AskFailureItem(kItemCodeName);
  const FailureItem description = AskFailureItem(kItemDescription);
  const FailureItem argument = AskFailureItem(kItemArgument);
  ERROR_lprintf("QXERR:: Gemkor call %s failed, ifail %s (%d)\n", routine.text.c_str(), code_name.text.c_str(), code);
  ERROR_lprintf("     %s\n", description.text.c_str());
  if (argument.value != -1) {
    const int array_index = AskFailureItem(kItemArrayIndex).value;
    const int list_entry = AskFailureItem(kItemListEntry).value;
    const int tag_value = AskFailureItem(kItemTagValue).value;
    std::string line = "Failing argument " + argument.text;
    if (array_index != -1) {
      line += ", array index " + std::to_string(array_index);
    } else if (list_entry != -1) {
      line += ", list entry " + std::to_string(list_entry);
    }
    if (tag_value != -1) line += ", tag value " + std::to_string(tag_value);
    line += ".\n";
    ERROR_lprintf("%s", line.c_str());
  }
  ERROR_note(__FILE__, __LINE__, "In QXERR with error code %d", code);
}

void ProcessTheError(int code) {
  TraceScope scope("process_the_error");
  if (code == 931) {
    vkierr.flag = QXERR_FLAG_KNOWN;
    Replace("Solid Modeler Not Started");
  } else if (code == 1065 || (code == 967 && FRUST_has_error())) {
    Trace("%s\n", code == 1065 ? "error_code is KI_fru_error" : "error_code is KI_abort_from_go");
    vkierr.flag = QXERR_FLAG_ABORT;
    std::string text;
    if (std::unique_ptr<Kora::Error::Exception> stored = FRUST_ask_error()) {
      text = ERROR_decode(stored->askCode());
      if (text.rfind("Unknown error code", 0) == 0) text = stored->askMessage();
    }
    SetMessage(text.empty() ? Translated("Error in Rendering Solids") : text);
    FRUST_clear_error();
  } else {
    g_state.last_routine = AskFailureItem(kItemRoutine).text.substr(0, kRoutineNameMax);
    char description[kMessageCapacity];
    STR_copy(description, AskFailureItem(kItemDescription).text.c_str(), kMessageCapacity);
    STR_make_uc(description);
    SetMessage(Translated(description));
    if (vkierr.context == QXERR_CONTEXT_JOURNAL) {
      JournalRule(code);
    } else if (!CodeRule(code)) {
      RuleByRoutine(code);
    }
  }
  if (vkierr.flag != QXERR_FLAG_KNOWN || code == 22) WriteDiagnostic(code);
  vkierr.message_length = static_cast<int>(strnlen(vkierr.message, kMessageCapacity));
  if (g_state.run_mode == QXERR_RUN_MODE_SCRIPTOR && STR_exceeds_buffer(vkierr.message, kScriptorWidth)) {
    STR_truncate(vkierr.message, kScriptorWidth);
    vkierr.message_length = static_cast<int>(strnlen(vkierr.message, kMessageCapacity));
  }
}

// The display's end of changes and the interface's error exit (which, in this host, raises the
// kernel failure; should it return, the dispatcher returns normally).
void EndThroughErrorExit(int code) {
  DSS_ATTR_end_series_of_changes();
  DSS_ATTN_clear_all();
  Trace("%s\n", "Calling KI__error");
  KI__error(&code);
}

}  // namespace

int qx_failure_state = QXERR_FLAG_NONE;

void qxerr(const int* code) {
  if (*code == 0) {
    vkierr.flag = QXERR_FLAG_NONE;
    qx_failure_state = QXERR_FLAG_NONE;
    return;
  }
  TraceScope scope("qxerr");
  if (Tracing()) Trace("error_code %s\n", std::to_string(*code).c_str());
  if (RTENV_ask_env() == 4) {
    g_state.run_mode = QXERR_RUN_MODE_RTENV;
  } else if (inscriptor() != 0) {
    g_state.run_mode = QXERR_RUN_MODE_SCRIPTOR;
  } else {
    g_state.run_mode = QXERR_RUN_MODE_APPLICATION;
  }
  ProcessTheError(*code);
  const APP_application_s* application = APP_ask_current_application();
  if (application != nullptr && application->handles_failures != 0 && vkierr.flag != QXERR_FLAG_NONE &&
      vkierr.flag != QXERR_FLAG_MISMATCH) {
    vkierr.flag = QXERR_FLAG_ABORT;
  }
  // Pending before the report, which may end the operation.
  qx_failure_state = vkierr.flag;
  const int zero = 0;
  switch (vkierr.flag) {
    case QXERR_FLAG_REPORT: {
      const int one = 1;
      if (g_state.run_mode == QXERR_RUN_MODE_RTENV) {
        int result = 0;
        g512(vkierr.message, &vkierr.message_length, &result);
      }
      tserr(&g_state.report_severity, &vkierr.message_length, vkierr.message, &one);
      break;
    }
    case QXERR_FLAG_ABORT:
      Trace("%s\n", "ERRFLG is QW_QKABRT");
      if (g_state.run_mode == QXERR_RUN_MODE_RTENV) {
        const int script_code = QXERR_RTENV_ABORT_CODE;
        cmerr(&script_code);
        SCX_raise_error_message(vkierr.message, 0, &zero);
      } else {
        EndThroughErrorExit(*code);
      }
      break;
    case QXERR_FLAG_GO_ABORT:
      Trace("%s\n", "ERRFLG is QW_GOABRT");
      if (g_state.run_mode == QXERR_RUN_MODE_RTENV)
        SCX_raise_error_message(vkierr.message, 0, &zero);
      else
        EndThroughErrorExit(*code);
      break;
    default:
      break;
  }
  Trace("%s\n", "default exit");
}

void qxerr_message(const int* code) {
  if (*code == 0) {
    vkierr.flag = QXERR_FLAG_NONE;
    qx_failure_state = QXERR_FLAG_NONE;
    return;
  }
  ProcessTheError(*code);
  qx_failure_state = vkierr.flag;
}

const QXERR_state_s& QXERR_ask_state() { return g_state; }

void QXERR__reset_for_tests() {
  g_state = QXERR_state_s{};
  qx_failure_state = QXERR_FLAG_NONE;
  g_trace_indent = 0;
}
