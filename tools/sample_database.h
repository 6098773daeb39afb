// The generated knowledge bases: the realistic sample database (three product groups, language EN)
// and the large synthetic one for the benchmarks. Both are deterministic: the same call gives the
// same model.
#pragma once

#include "tools/sample_model.h"

namespace sample {

// Televisions (two identifier types), washing machines (one) and dishwashers (two, group code DSH,
// so that its table names have 8 characters): categories, symptoms, over a hundred cures with
// multi-line texts, restrictions, informations, links, and a few local cures, informations and one
// local symptom in the older three-digit numbering, with export marks.
SampleModel sample_database_model();

// A synthetic database of two groups (one identifier type and two) with CURES_PER_GROUP cures each,
// and identifiers, symptoms, informations and links in proportion.
SampleModel large_database_model(int cures_per_group);

}  // namespace sample
