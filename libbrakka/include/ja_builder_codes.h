// Result codes the automation classes of the attribute, template and date builders answer of
// their own (the builders' own codes pass through unchanged).
#pragma once

constexpr int JA_ERR_NO_OBJECT = 3520001;       // no builder (a null or dangling tag, or a tag of another class)
constexpr int JA_ERR_NULL_POINTER = 3520011;    // a required pointer argument is null
constexpr int JA_ERR_NOT_OF_KIND = 3520022;     // an object that offers not the interface the member works on
constexpr int JA_ERR_OUT_OF_RANGE = 3520023;    // a value outside its enumeration or range
