// Printing the evaluator of an object.
#include <kora/evc.h>
#include <kora/om.h>

void EVC_print(tag_t object, SYSS_stream_s* stream, int detail, int indent) {
  SYSS_fprintf(stream, "%*sEvaluator of %s (detail %d)\n", indent, "", OM_ask_debug_object_name_of_tag(object).c_str(),
               detail);
}
