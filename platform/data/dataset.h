// DataSet: rows with a current record, fields, states and events, the
// behaviour the system's code was written against.
//
// States: Inactive, Browse, Edit, Insert (CalcFields while OnCalcFields
// runs). Each operation fires its events in the documented order:
//   Open      BeforeOpen, OnCalcFields, AfterOpen, AfterScroll (when not empty)
//   Close     BeforeClose, AfterClose
//   scrolling BeforeScroll, OnCalcFields, AfterScroll (pending edits are
//             posted first, or cancelled when nothing was changed)
//   Insert    BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert, AfterScroll
//   Edit      BeforeEdit, AfterEdit (Edit of an empty dataset inserts)
//   Post      BeforePost, [OnPostError], AfterPost
//   Cancel    BeforeCancel, [BeforeScroll when inserting], AfterCancel, [AfterScroll]
//   Delete    BeforeDelete, BeforeScroll, AfterDelete, AfterScroll
// An exception from a before-event aborts the operation and keeps the state.
//
// Cached updates: with CachedUpdates on, Post and Delete only change the
// rows in memory and log the change. ApplyUpdates sends the logged changes
// in the order they were first made, through OnUpdateRecord or the
// dataset's update object (whose statements go to the server together, in
// one exchange, when the connection can), inside whatever transaction the
// caller runs; it
// keeps the log, so after a failure (which raises) the caller can roll back
// and the rows and log are as before. CommitUpdates then forgets the log;
// CancelUpdates puts every row back as it was read, RevertRecord the current
// one only.
//
// One thread: the dataset, its fields and its data sources are used from one
// thread at a time.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/data/field.h"
#include "platform/data/field_type.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/variant.h"

namespace data {

class DataSource;

enum class DataSetState {
  Inactive = 0, Browse = 1, Edit = 2, Insert = 3, SetKey = 4, CalcFields = 5, Filter = 6, NewValue = 7,
  OldValue = 8, CurValue = 9, BlockRead = 10, InternalCalc = 11, Opening = 12,
};
enum class UpdateStatus { Unmodified = 0, Modified = 1, Inserted = 2, Deleted = 3 };
enum class UpdateKind { Modify = 0, Insert = 1, Delete = 2 };
enum class UpdateAction { Fail = 0, Abort = 1, Skip = 2, Retry = 3, Applied = 4 };
enum class DataAction { Fail = 0, Abort = 1, Retry = 2 };
// What data sources hear from their dataset.
enum class DataEvent {
  FieldChange, RecordChange, DataSetChange, DataSetScroll, LayoutChange, UpdateRecord, UpdateState,
  CheckBrowseMode, FocusControl,
};

enum LocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using LocateOptions = unsigned;

// Identifies a row while the dataset is open. Rows are numbered in the order
// they were read, so a bookmark taken before a reopen finds the row at the
// same position afterwards. 0 is no row.
using Bookmark = uint64_t;

// An EDatabaseError with the failing component's name in front
// ("Q_Dados: ..."), as the original; the bare message when it has no name.
rtl::EDatabaseError NamedError(std::string_view name, std::string_view message);

class DataSet {
 public:
  DataSet();
  virtual ~DataSet();
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  void Open();
  void Close();
  bool Active() const { return state_ != DataSetState::Inactive; }
  void SetActive(bool active) { active ? Open() : Close(); }
  DataSetState State() const { return state_; }

  // Fields, in order: the columns (or the persistent data fields), then the
  // calculated and lookup fields.
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  Field& Fields(int index) const;
  Field* FindField(std::string_view name) const;  // case-insensitive; nullptr when absent
  Field& FieldByName(std::string_view name) const;  // EDatabaseError "Field 'X' not found"
  // Persistent fields, only while closed. Once any data field is defined the
  // dataset shows only its defined data fields, typed as defined (the
  // column's value converted), and a defined field that the result lacks
  // fails the open. Calculated and lookup fields alone keep the columns.
  Field& AddField(std::string name, FieldType type, int size = 0);
  Field& AddCalculatedField(std::string name, FieldType type, int size = 0);
  Field& AddLookupField(std::string name, FieldType type, int size, std::string key_fields, DataSet* lookup_dataset,
                        std::string lookup_key_fields, std::string lookup_result_field);
  void ClearFields();  // removes the persistent fields

  bool IsEmpty() const;
  int RecordCount() const;  // posted rows (not the one being inserted)
  int RecNo() const;        // 1-based; 0 when empty
  void SetRecNo(int rec_no);
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);  // rows actually moved
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  Bookmark GetBookmark() const;
  void GotoBookmark(Bookmark b);  // EDatabaseError "Record not found" when gone
  bool BookmarkValid(Bookmark b) const;
  void FreeBookmark(Bookmark) {}

  // Moves to the first row whose key fields (names separated by ';') hold
  // the values; false (and no move) when there is none. loCaseInsensitive
  // and loPartialKey (the value starts the field's text) apply to text fields.
  bool Locate(std::string_view key_fields, const rtl::Variant& value, LocateOptions options = 0);
  bool Locate(std::string_view key_fields, const std::vector<rtl::Variant>& values, LocateOptions options = 0);
  // The result field of that row without moving; Null when there is none.
  rtl::Variant Lookup(std::string_view key_fields, const rtl::Variant& value, std::string_view result_field);
  rtl::Variant Lookup(std::string_view key_fields, const std::vector<rtl::Variant>& values,
                      std::string_view result_field);

  // Data sources hear nothing while disabled; the last enable tells them once.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disable_count_ > 0; }

  bool CanModify() const;
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  // Posts a pending edit (cancels it when nothing changed).
  void CheckBrowseMode();
  // Asks the data-aware controls to write what they hold into the fields.
  void UpdateRecord();
  bool Modified() const { return modified_; }

  bool CachedUpdates() const { return cached_updates_; }
  // Turning it off drops the logged changes (rows revert).
  void SetCachedUpdates(bool on);
  bool UpdatesPending() const { return !log_.empty(); }
  UpdateStatus RecordUpdateStatus() const;
  void ApplyUpdates();
  void CommitUpdates();
  void CancelUpdates();
  // Gives the current row back as it was read and forgets its logged change
  // (an inserted row goes); the other rows' changes stay logged.
  void RevertRecord();

  // Recalculates calculated fields whenever a data field changes while editing.
  bool AutoCalcFields = true;

  std::function<void(DataSet&)> BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  std::function<void(DataSet&)> BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  std::function<void(DataSet&)> BeforePost, AfterPost, BeforeCancel, AfterCancel;
  std::function<void(DataSet&)> BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  std::function<void(DataSet&)> OnNewRecord, OnCalcFields;
  std::function<void(DataSet&, rtl::EDatabaseError&, DataAction&)> OnPostError;
  // Applies one logged change; set the action to Applied (Fail raises,
  // Skip leaves the change logged, Abort ends the apply silently).
  std::function<void(DataSet&, UpdateKind, UpdateAction&)> OnUpdateRecord;
  std::function<void(DataSet&, rtl::EDatabaseError&, UpdateKind, UpdateAction&)> OnUpdateError;

  // EDatabaseError with the dataset's name in front, as the original.
  [[noreturn]] void Error(std::string_view message) const;

 protected:
  struct ColumnDesc {
    std::string name;
    FieldType type = FieldType::String;
    int size = 0;
    int precision = 0;
  };
  struct Cursor {
    std::vector<ColumnDesc> columns;
    std::vector<std::vector<rtl::Variant>> rows;  // values in column order, typed as the columns
    // Or the rows in one block, row after row, columns.size() values each.
    std::vector<rtl::Variant> cells;
  };
  // Runs the statement (or takes the rows) the dataset shows.
  virtual void OpenCursor(Cursor& cursor) = 0;
  virtual void CloseCursor() {}
  virtual bool CursorCanModify() const = 0;
  // Applies one logged change of the current record when no OnUpdateRecord is set.
  virtual void ApplyRecord(UpdateKind kind);
  // Applies logged changes (of these kinds, in order) in one exchange with
  // the server where the dataset can; `select(i)` makes change i the record
  // being applied. Sets `applied` to how many went through and `error` to
  // what stopped the next one, which the server then holds as ApplyRecord
  // would have left it. Returns false, having applied nothing, to have them
  // applied one by one (the default).
  virtual bool ApplyTogether(const std::vector<UpdateKind>& kinds, const std::function<void(size_t)>& select,
                             size_t& applied, std::exception_ptr& error);
  // Closes without events; derived destructors call it before their members go.
  void Destroying();
  bool HasPersistentDataFields() const;
  // Every field as a column and every posted row (calculated fields worked
  // out), without moving; the in-memory dataset loads from it.
  void ExportRows(Cursor& out);
  // Drops every row (and the change log), staying open.
  void RemoveAllRows();
  const std::vector<std::unique_ptr<Field>>& PersistentFields() const { return persistent_fields_; }

 private:
  friend class Field;
  friend class DataSource;
  friend class MemDataSet;

  struct RecordBuffer {
    std::vector<rtl::Variant> values;
    std::vector<rtl::Variant> calc;
    // A row as read keeps its values in the block read with it (values
    // empty) until it is changed.
    const rtl::Variant* cells = nullptr;
  };
  struct Record {
    RecordBuffer buf;
    bool in_block = false;  // one of the records made together at open
    std::unique_ptr<std::vector<rtl::Variant>> original;  // values as read, once changed in the cache
    UpdateStatus status = UpdateStatus::Unmodified;
    Bookmark id = 0;
    int64_t order = 0;  // place among the rows; restores deleted rows where they were
    bool logged = false;
  };

  // The field's value in that buffer; Null where it holds none (calculated
  // values not worked out yet).
  static const rtl::Variant& ValueIn(const RecordBuffer& b, const Field& f);
  // The data values of that buffer as a vector of their own.
  std::vector<rtl::Variant> OwnValues(const RecordBuffer& b) const;
  const rtl::Variant& GetFieldValue(const Field& f) const;
  void SetFieldValue(Field& f, rtl::Variant v);
  rtl::Variant GetOldValue(const Field& f) const;
  rtl::Variant GetNewValue(const Field& f) const;
  const RecordBuffer* ActiveBuffer() const;
  Record* CurrentRecord() const;

  void CheckActive() const;
  void CheckInactive() const;
  void CheckCanModify() const;
  void SetState(DataSetState s);
  // Tells the sources (or, with controls disabled, notes it for later);
  // nothing to do for a dataset no source shows, as it scrolls.
  void Notify(DataEvent e, Field* field = nullptr, int info = 0) {
    if (disable_count_ > 0 || !sources_.empty()) NotifySources(e, field, info);
  }
  void NotifySources(DataEvent e, Field* field, int info);
  void DoBeforeScroll();
  void DoAfterScroll();
  void Resync();
  void CalculateFields(RecordBuffer& buffer);
  // Takes the columns' names.
  void BindFields(std::vector<ColumnDesc>& columns, std::vector<int>& column_of_slot);
  void FreeRows();
  void Release(bool with_events);
  void BeginInsertAppend();
  void InsertPending(size_t position);
  void InternalPost();
  void CheckRequiredFields();
  int64_t OrderBetween(size_t position);
  std::vector<Field*> KeyFieldList(std::string_view names) const;
  int FindRecord(const std::vector<Field*>& fields, const std::vector<rtl::Variant>& values,
                 LocateOptions options);
  bool Matches(const Field& f, const rtl::Variant& have, const rtl::Variant& want, LocateOptions options) const;
  void ClampCurrent();
  void Log(Record* r);  // once, in order of first change
  void Unlog(Record* r);
  void RevertLog();
  void AddSource(DataSource* s);
  void RemoveSource(DataSource* s);
  void AddLookupUser(Field* f);
  void RemoveLookupUser(Field* f);
  Field& MakePersistent(std::string name, FieldType type, int size, FieldKind kind);
  void IndexFields();

  std::string name_;
  DataSetState state_ = DataSetState::Inactive;
  // The rows read at open are made together and keep their values in one
  // block: two allocations for the lot instead of two per row.
  struct RecordFree {
    void operator()(Record* r) const;
  };
  using RecordPtr = std::unique_ptr<Record, RecordFree>;
  std::vector<rtl::Variant> block_cells_;
  std::unique_ptr<Record[]> block_records_;  // before the rows, which point into it
  std::vector<RecordPtr> rows_;     // in display order
  std::vector<RecordPtr> deleted_;  // deleted in the cache
  std::vector<Record*> log_;                      // changed rows in order of first change
  int cur_ = 0;
  bool bof_ = true;
  bool eof_ = true;
  bool pending_insert_ = false;
  bool modified_ = false;
  RecordBuffer edit_;
  std::vector<bool> blob_modified_;
  Bookmark next_id_ = 1;
  Record* apply_record_ = nullptr;  // the logged row being applied
  RecordBuffer* calc_buffer_ = nullptr;
  bool cached_updates_ = false;

  std::vector<std::unique_ptr<Field>> persistent_fields_;
  // The fields an open makes, one per column, in one block that is kept
  // between opens with its capacity.
  class FieldBlock {
   public:
    FieldBlock() = default;
    FieldBlock(const FieldBlock&) = delete;
    FieldBlock& operator=(const FieldBlock&) = delete;
    ~FieldBlock();
    // Room for n fields; only while empty.
    void reserve(size_t n);
    Field& emplace_back(DataSet& owner, std::string name, FieldType type, int size);
    void clear();

   private:
    Field* fields_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
  };
  FieldBlock dynamic_fields_;
  std::vector<Field*> fields_;
  // Open addressing on the names as AnsiUpperCase compares them: 1 + the
  // field's position, 0 for a free slot; kept between opens with its capacity.
  std::vector<int> field_index_;
  int data_count_ = 0;
  int calc_count_ = 0;

  int disable_count_ = 0;
  bool disabled_state_change_ = false;
  bool disabled_data_change_ = false;
  DataSetState disabled_state_ = DataSetState::Inactive;
  std::vector<DataSource*> sources_;
  std::vector<Field*> lookup_users_;  // fields of other datasets that look up here
};

}  // namespace data
