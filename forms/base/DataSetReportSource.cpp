/*
 * Forwards a report's row cursor to a dataset, checking on each call that one is set and open;
 * without it moves do nothing, Eof() holds and reads give null or empty text.
 */
#include "forms/base/DataSetReportSource.h"

void DataSetReportSource::First() {
  if (Active()) dataset_->First();
}

void DataSetReportSource::Next() {
  if (Active()) dataset_->Next();
}

void DataSetReportSource::Prior() {
  if (Active()) dataset_->Prior();
}

bool DataSetReportSource::Eof() const { return !Active() || dataset_->IsEmpty() || dataset_->Eof(); }

rtl::Variant DataSetReportSource::Value(std::string_view field) const {
  if (!Active()) return rtl::Variant::Null();
  return dataset_->FieldByName(field).Value();
}

std::string DataSetReportSource::Text(std::string_view field) const {
  if (!Active()) return "";
  return dataset_->FieldByName(field).DisplayText();
}
