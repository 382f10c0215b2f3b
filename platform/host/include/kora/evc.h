// The host's evaluators: printing the evaluator of an object.
#pragma once

#include <kora/syss.h>
#include <kora/tag.h>

// Writes the evaluator of the object to the stream: "Evaluator of <object>" with its class and
// tag, `detail` and `indent` as given.
void EVC_print(tag_t object, SYSS_stream_s* stream, int detail, int indent);
