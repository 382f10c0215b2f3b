// The physical-material density guard: while it lives, the kernel body of each solid that has a
// physical material with a density carries that density (the kernel's "KDL/ZOVA_DENSITY"
// attribute, kilograms per cubic metre), so that the kernel's mass evaluation uses it; when it goes,
// every body gets back the density attribute it had (or loses the one the guard made).
#pragma once

#include <kora/tag.h>

#include <vector>

class GemkorDensityAlter {
 public:
  // Solids are host solid bodies or occurrences of them (their prototypes' kernel bodies are
  // changed). Solids without a material, materials without a density, and entities without a
  // kernel body are left alone; a kernel body is changed once however often it is given.
  explicit GemkorDensityAlter(tag_t solid);
  GemkorDensityAlter(int n_solids, const tag_t* solids);
  ~GemkorDensityAlter();
  GemkorDensityAlter(const GemkorDensityAlter&) = delete;
  GemkorDensityAlter& operator=(const GemkorDensityAlter&) = delete;

  // How many kernel bodies carry a material's density because of this guard.
  int AskNumAltered() const { return static_cast<int>(saved_.size()); }

 private:
  void Alter(tag_t solid);

  struct Saved {
    int body = 0;
    int attrib = 0;
    bool had_attribute = false;
    std::vector<double> density;  // what field 0 held
  };
  std::vector<Saved> saved_;
};
