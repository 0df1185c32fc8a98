#include "record_table.h"

#include <algorithm>
#include <exception>
#include <string>

#include "field_value.h"
#include "record_layout.h"
#include "record_source.h"
#include "rowid_plan.h"

namespace recedit::sql {
namespace {

// The first block a scan reads: small, so that a LIMIT or a short range reads little. Each block
// after it is twice as large, up to the size records move in.
constexpr std::uint64_t kFirstBlockBytes = 64u << 10;

// A message for SQLite, which frees it.
char* ErrorText(const std::string& text) { return sqlite3_mprintf("%s", text.c_str()); }

// An exception's message, or a text when it had none.
std::string MessageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

std::string QuotedName(const std::string& name) {
  std::string out = "\"";
  for (const char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + '"';
}

struct Table : sqlite3_vtab {
  std::string name;
  std::shared_ptr<const StoredRecords> stored;
  RecordLayout layout;  // of the stored records; the columns' codecs live as long as it
  std::uint64_t recordSize = 0;
  std::uint64_t records = 0;
  std::vector<FieldValue> columns;
};

struct Cursor : sqlite3_vtab_cursor {
  RowRange range;
  std::uint64_t row = 0;
  std::vector<std::uint8_t> block;
  std::uint64_t blockFirst = 0;
  std::uint64_t blockRecords = 0;
  std::uint64_t nextBlockRecords = 1;
};

Table& TableOf(sqlite3_vtab* vtab) { return *static_cast<Table*>(vtab); }
Cursor& CursorOf(sqlite3_vtab_cursor* cursor) { return *static_cast<Cursor*>(cursor); }

int Fail(sqlite3_vtab* vtab, const std::string& text) {
  sqlite3_free(vtab->zErrMsg);
  vtab->zErrMsg = ErrorText(text);
  return SQLITE_ERROR;
}

// Records read after a change would not belong with those read before it.
int FailChanged(sqlite3_vtab* vtab) {
  const Table& t = TableOf(vtab);
  return Fail(vtab, t.name + ": the file " + t.stored->FilePath() +
                        " changed on disk during the query; its records can no longer be read");
}

// The table's declaration: its columns named as the layout names them, typed as SQL sees them.
std::string Declaration(const std::vector<FieldDesc>& fields,
                        const std::vector<FieldValue>& values) {
  std::string sql = "CREATE TABLE x(";
  for (std::size_t j = 0; j < fields.size(); ++j) {
    const std::string name = fields[j].name.empty() ? "c" + std::to_string(j + 1) : fields[j].name;
    sql += (j ? ", " : "") + QuotedName(name) + ' ' + values[j].DeclaredType();
  }
  return sql + ")";
}

int Connect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out,
            char** error) {
  const auto& opener = *static_cast<const RecordsOpener*>(aux);
  try {
    std::vector<TableArgument> arguments;
    for (int i = 3; i < argc; ++i) arguments.push_back(ParseTableArgument(argv[i]));
    OpenedRecords opened = opener(arguments);
    auto table = std::make_unique<Table>();
    table->name = argv[2];
    table->layout = LayoutOf(opened.records->Fields());
    const RecordLayout& layout = table->layout;
    for (const RecordLayout::Field& f : layout.fields) table->columns.emplace_back(f);
    table->recordSize = layout.recordSize;
    table->records = layout.recordSize == 0 ? 0 : opened.records->Count();
    table->stored = std::move(opened.records);
    // Names come with the fields of a layout; a file's own field table has none.
    if (opened.fields.size() != layout.fields.size())
      opened.fields.assign(layout.fields.size(), {});
    const int rc = sqlite3_declare_vtab(db, Declaration(opened.fields, table->columns).c_str());
    if (rc != SQLITE_OK) {
      *error = sqlite3_mprintf("%s: %s", argv[2], sqlite3_errmsg(db));
      return rc;
    }
    *out = table.release();
    return SQLITE_OK;
  } catch (...) {
    *error = ErrorText(std::string(argv[2]) + ": " + MessageOf(std::current_exception()));
    return SQLITE_ERROR;
  }
}

int Disconnect(sqlite3_vtab* vtab) {
  delete static_cast<Table*>(vtab);
  return SQLITE_OK;
}

std::optional<RowidOp> RowidOpOf(unsigned char op) {
  switch (op) {
    case SQLITE_INDEX_CONSTRAINT_EQ:
      return RowidOp::Eq;
    case SQLITE_INDEX_CONSTRAINT_GT:
      return RowidOp::Gt;
    case SQLITE_INDEX_CONSTRAINT_GE:
      return RowidOp::Ge;
    case SQLITE_INDEX_CONSTRAINT_LT:
      return RowidOp::Lt;
    case SQLITE_INDEX_CONSTRAINT_LE:
      return RowidOp::Le;
    default:
      return std::nullopt;
  }
}

int BestIndex(sqlite3_vtab* vtab, sqlite3_index_info* info) {
  RowidPlan plan;
  std::vector<std::pair<RowidOp, int>> taken;  // each operator and its constraint
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& c = info->aConstraint[i];
    if (!c.usable || c.iColumn != -1) continue;
    const std::optional<RowidOp> op = RowidOpOf(c.op);
    if (op && plan.Take(*op)) taken.emplace_back(*op, i);
  }
  // SQLite still checks each row against the constraints: the range only narrows the reading.
  int argument = 0;
  for (const RowidOp op : plan.Ops()) {
    for (const auto& [o, i] : taken) {
      if (o == op) info->aConstraintUsage[i].argvIndex = ++argument;
    }
  }
  info->idxNum = plan.Mask();
  const double records = static_cast<double>(std::max<std::uint64_t>(1, TableOf(vtab).records));
  const bool eq = !plan.Ops().empty() && plan.Ops().front() == RowidOp::Eq;
  const double rows = eq ? 1 : records / (1 << (2 * plan.Ops().size()));
  info->estimatedRows = static_cast<sqlite3_int64>(rows);
  info->estimatedCost = rows;
  if (eq) info->idxFlags |= SQLITE_INDEX_SCAN_UNIQUE;
  // Records come in rowid order.
  if (info->nOrderBy == 1 && info->aOrderBy[0].iColumn == -1 && !info->aOrderBy[0].desc) {
    info->orderByConsumed = 1;
  }
  return SQLITE_OK;
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  *out = new Cursor();
  return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cursor) {
  delete static_cast<Cursor*>(cursor);
  return SQLITE_OK;
}

// Reads the block that holds the cursor's row; the first ones small, then larger.
int ReadBlock(Cursor& c) {
  const Table& t = TableOf(c.pVtab);
  const std::uint64_t most = std::max<std::uint64_t>(1, kRecordBlockBytes / t.recordSize);
  const std::uint64_t n = std::min({c.nextBlockRecords, most, c.range.end - c.row});
  c.nextBlockRecords = std::min(most, 2 * n);
  c.block.resize(static_cast<std::size_t>(n * t.recordSize));
  c.blockFirst = c.row;
  c.blockRecords = 0;
  // Rows read after a change would not belong with those before it.
  if (!t.stored->Copy(c.row, n, c.block.data()) || !t.stored->Unchanged()) {
    return FailChanged(c.pVtab);
  }
  c.blockRecords = n;
  return SQLITE_OK;
}

RowidValue ValueOf(sqlite3_value* value) {
  switch (sqlite3_value_numeric_type(value)) {
    case SQLITE_INTEGER:
      return {RowidValue::Kind::Integer, sqlite3_value_int64(value), 0};
    case SQLITE_FLOAT:
      return {RowidValue::Kind::Real, 0, sqlite3_value_double(value)};
    case SQLITE_NULL:
      return {RowidValue::Kind::Null, 0, 0};
    default:
      return {};
  }
}

int Filter(sqlite3_vtab_cursor* cursor, int idxNum, const char*, int argc, sqlite3_value** argv) {
  Cursor& c = CursorOf(cursor);
  const Table& t = TableOf(c.pVtab);
  if (!t.stored->Unchanged()) return FailChanged(c.pVtab);
  c.range = {0, t.records};
  const std::vector<RowidOp> ops = RowidPlan(idxNum).Ops();
  for (int i = 0; i < argc && i < static_cast<int>(ops.size()); ++i) {
    c.range = Narrow(c.range, ops[static_cast<std::size_t>(i)], ValueOf(argv[i]));
  }
  c.row = c.range.first;
  c.blockRecords = 0;
  c.nextBlockRecords =
      std::max<std::uint64_t>(1, kFirstBlockBytes / std::max<std::uint64_t>(1, t.recordSize));
  return c.range.Empty() ? SQLITE_OK : ReadBlock(c);
}

int Next(sqlite3_vtab_cursor* cursor) {
  Cursor& c = CursorOf(cursor);
  if (++c.row >= c.range.end || c.row < c.blockFirst + c.blockRecords) return SQLITE_OK;
  return ReadBlock(c);
}

int Eof(sqlite3_vtab_cursor* cursor) {
  const Cursor& c = CursorOf(cursor);
  return c.row >= c.range.end ? 1 : 0;
}

int Column(sqlite3_vtab_cursor* cursor, sqlite3_context* ctx, int j) {
  const Cursor& c = CursorOf(cursor);
  const Table& t = TableOf(c.pVtab);
  const std::uint8_t* record = c.block.data() + (c.row - c.blockFirst) * t.recordSize;
  t.columns[static_cast<std::size_t>(j)].Result(ctx, record);
  return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid) {
  *rowid = static_cast<sqlite3_int64>(CursorOf(cursor).row);
  return SQLITE_OK;
}

int Update(sqlite3_vtab* vtab, int, sqlite3_value**, sqlite3_int64*) {
  sqlite3_free(vtab->zErrMsg);
  vtab->zErrMsg = sqlite3_mprintf(
      "table %s is read-only: its records are the file's, which SQL does not change",
      TableOf(vtab).name.c_str());
  return SQLITE_READONLY;
}

const sqlite3_module kModule = {
    /* iVersion */ 0,
    /* xCreate */ Connect,
    /* xConnect */ Connect,
    BestIndex,
    Disconnect,
    /* xDestroy */ Disconnect,
    Open,
    Close,
    Filter,
    Next,
    Eof,
    Column,
    Rowid,
    Update,
    /* xBegin */ nullptr,
    /* xSync */ nullptr,
    /* xCommit */ nullptr,
    /* xRollback */ nullptr,
    /* xFindFunction */ nullptr,
    /* xRename */ nullptr,
    /* xSavepoint */ nullptr,
    /* xRelease */ nullptr,
    /* xRollbackTo */ nullptr,
    /* xShadowName */ nullptr,
};

}  // namespace

int RegisterRecordModule(sqlite3* db, RecordsOpener opener) {
  return sqlite3_create_module_v2(db, kModuleName, &kModule, new RecordsOpener(std::move(opener)),
                                  [](void* aux) { delete static_cast<RecordsOpener*>(aux); });
}

}  // namespace recedit::sql
