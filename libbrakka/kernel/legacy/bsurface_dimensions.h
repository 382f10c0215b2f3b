// Legacy kernel routine giving the dimensions of a host B-surface: its pole counts, orders,
// periodic flags and how many poles of a periodic direction wrap round.
#pragma once

#include <brakka_export.h>
#include <kora/tag.h>

// Status of qxbsid when the host gives no B-surface data for the entity.
constexpr int QXBSID_ERR_NO_DATA = 901;

// Pole counts, orders and periodic flags in u and v of the host B-surface entity, and the wrap
// counts (0 unless the direction is periodic). Status 0, or 901 (context 4) when the entity gives
// no B-surface data; the outputs are then 0. Arguments by address.
BRAKKA_EXTERN_C void qxbsid(const tag_t* surface, int* n_u_poles, int* n_v_poles, int* u_order, int* v_order,
                            int* u_periodic, int* v_periodic, int* u_wrapped, int* v_wrapped, int* status);
