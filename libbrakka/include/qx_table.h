// The kernel tag table: which host solid entity stands for a kernel tag, and the text names of
// kernel token values.
#pragma once

#include <brakka_export.h>

namespace Kora::Solid {
class Topol;
}

// Enters the solid entity `*host_tag` under `*kernel_tag` (storing that kernel tag in the
// entity when it holds another).
BRAKKA_EXTERN_C void qxadtb(const int* kernel_tag, const unsigned int* host_tag);
// Moves the entry of `*kernel_tag` to the solid entity `*host_tag` (610004 when there is none).
BRAKKA_EXTERN_C void qxloch(const int* kernel_tag, const unsigned int* host_tag);
// The entity entered under the kernel tag, or null; makes the table when there is none.
BRAKKA_EXTERN_C Kora::Solid::Topol* QX_lookup_object(int kernel_tag);
// The host tag entered under the kernel tag, or 0.
BRAKKA_EXTERN_C void qxlook(const int* kernel_tag, unsigned int* host_tag);
// As qxlook, but no entry raises 610004 and an entity without a tag 610005.
BRAKKA_EXTERN_C void QX_look_checking(int kernel_tag, unsigned int* host_tag);
BRAKKA_EXTERN_C void qx_ftn_look_checking(const int* kernel_tag, unsigned int* host_tag);
// Removes the entry (610004 when there is none).
BRAKKA_EXTERN_C void QX_remove_table_entry(int kernel_tag);
// Removes the entry when there is one.
BRAKKA_EXTERN_C void QX_remove_table_entry_tol(int kernel_tag);
// The name of a kernel token value ("QW_CLASS_body" for 5006), or null.
BRAKKA_EXTERN_C const char* QX_ask_qw_token_name(int token);

// Host error codes of the table.
constexpr int QX_TABLE_ERR_NO_ENTRY = 610004;
constexpr int QX_TABLE_ERR_NULL_ENTITY = 610005;
