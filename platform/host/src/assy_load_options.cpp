// The Linkra load option, failure action and reference-resolution delay of the assembly library, and the printing
// of the load options to the log.
#include <kora/assy_load_options.h>
#include <kora/assy_preferences.h>
#include <kora/error.h>
#include <kora/part_loading.h>

namespace {

int g_linkra_option = 1;
bool g_print_load_options = true;
int g_failure_action = ASSY_LOAD_FAILURE_REPORT;
bool g_delay_reference_resolution = false;

}  // namespace

int ASSY_ask_load_linkra_option() { return g_linkra_option; }
void ASSY_set_load_linkra_option(int option) { g_linkra_option = option; }

int ASSY_ask_load_failure_action() { return g_failure_action; }
void ASSY_set_load_failure_action(int action) { g_failure_action = action; }

void ASSY_print_load_options_to_log() {
  if (!g_print_load_options) return;
  ERROR_lprintf("Load options: components %d, Linkra %d, partial load %d, lightweight representations %s\n",
                ASSY_ask_component_load_option(), g_linkra_option, ASSY_ask_partial_load_option(),
                ASSY_ask_use_lightweight_representations() ? "on" : "off");
}

void ASSY_set_print_load_options(bool on) { g_print_load_options = on; }

bool ASSY_ask_delay_reference_resolution() { return g_delay_reference_resolution; }
void ASSY_set_delay_reference_resolution(bool delay) { g_delay_reference_resolution = delay; }
bool ASSY_ask_print_load_options() { return g_print_load_options; }

void ASSY__reset_load_options() {
  g_linkra_option = 1;
  g_print_load_options = true;
  g_failure_action = ASSY_LOAD_FAILURE_REPORT;
  g_delay_reference_resolution = false;
}
