// Whether a query's current record holds a change not yet posted or applied.
// The rule of `U_Morvo`, kept here so that the record editor, which stands
// below the core, and the core share one copy.
#pragma once

#include "platform/data/dataset.h"

// False when the query is missing, closed or empty. Otherwise true at the first
// field that shows a change: a modified blob; in edit state a non-blob field
// whose new and old values differ as text; in insert state a non-blob field
// that is not null.
bool RegistroAlterado(const data::DataSet* query);
