// The kernel attribute definition through which a kernel body carries the display values (layer,
// colour, font and width) of the host entity it had: one integer field, owned by bodies.
#pragma once

#include <gemkor/qw_attrib.h>
#include <gtest/gtest.h>

namespace display_values {

// Defines it (or finds it defined) and answers its tag; 0 after a test failure.
inline int DefineAttribute() {
  const int owners[] = {QW_CLASS_body};
  const int fields[] = {QW_ATTRIB_field_integer_c};
  QW_ATTDEF_sf_s sf;
  sf.name = "QK2/QK02_LCFD_ATTRIBUTE";
  sf.n_owner_types = 1;
  sf.owner_types = owners;
  sf.n_fields = 1;
  sf.field_types = fields;
  int attdef = 0;
  EXPECT_EQ(QW_ATTDEF_create(&sf, &attdef), 0);
  return attdef;
}

}  // namespace display_values
