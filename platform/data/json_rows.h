// Rows of a dataset as JSON, the form the webhook documents carry.
//
// Keys are the field names in lower case, in field order. Values by type:
//   text                       string ("" when null)
//   whole and floating numbers number (0 when null; whole values without ".0")
//   exact decimals (BCD)       number, or null
//   date and time              "yyyy-mm-dd hh:nn:ss", or null
//   date                       "yyyy-mm-dd", or null
//   time                       "hh:nn:ss", or null
//   Boolean                    true / false (false when null)
//   blobs                      base64 text, or null
// Objects keep insertion order (nlohmann::ordered_json).
#pragma once
#include <nlohmann/json.hpp>

#include "platform/data/dataset.h"

namespace data {

// The current record as an object.
nlohmann::ordered_json RecordToJson(const DataSet& dataset);
// Every row, from the first, as an array of objects; the dataset is back on
// its record afterwards (it scrolls meanwhile, with controls disabled).
nlohmann::ordered_json RowsToJson(DataSet& dataset);
// One field's value by the rules above.
nlohmann::ordered_json FieldToJson(const Field& field);

}  // namespace data
