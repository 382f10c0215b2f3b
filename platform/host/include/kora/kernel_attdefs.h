// The host kernel-utility library's attribute definitions and lists that every kernel session
// start sets up: the system attributes (QX_ATT_define_attributes), the host's attribute
// definitions (init_attributes), the moniker attributes and the body-property-map list.
#pragma once

// Defined by the kernel-utility library (libgemkor, <gemkor/qx_att.h>): fills its system
// attribute table for the running session.
void QX_ATT_define_attributes();
// Answers 0, or the failure code of the definitions.
int init_attributes();
void MONIKER_init_attdefs();
void CM_bpm_init_list();

// Tests: the order of the calls ("QX_ATT_define_attributes", "init_attributes", ...) and the
// answer of the next init_attributes (once).
const char* KERNEL_ATTDEFS_ask_call(int index);
int KERNEL_ATTDEFS_ask_call_count();
void KERNEL_ATTDEFS_set_next_init_failure(int code);
void KERNEL_ATTDEFS_reset();
// Records a call in the order list (the kernel-utility library records QX_ATT_define_attributes).
void KERNEL_ATTDEFS__note_call(const char* name);
