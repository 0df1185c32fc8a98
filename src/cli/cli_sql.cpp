#include <optional>
#include <string>

#include "checked_record_output.h"
#include "cli_commands.h"
#include "field_codec.h"
#include "field_list.h"
#include "record_output.h"
#include "sql_query.h"
#include "sql_tables.h"
#include "table_text.h"
#include "text_encoding.h"
#include "text_output.h"
#include "usage_error.h"

namespace recedit::cli {
namespace {

// Text is handed on in blocks of about this size.
constexpr std::size_t kTextBlock = 1u << 20;
// Problems shown one by one; the rest are counted.

// The title line and the rows as a table on standard output.
void WriteTable(sql::QueryRows& rows, TableSyntax syntax, CliIo& io) {
  const int columns = rows.ColumnCount();
  std::string text, scratch;
  std::uint64_t row = 0;
  const auto append = [&](std::string_view cell, int j) {
    if (j > 0) AppendCellSeparator(text, syntax);
    if (syntax == TableSyntax::Csv) {
      AppendCsvCell(text, cell);
    } else if (!AppendTsvCell(text, cell)) {
      throw DataError(
          "sql: " + (row == 0 ? std::string("the title") : "row " + std::to_string(row)) +
          " of column " + std::to_string(j + 1) +
          " holds a tab, CR or LF, which TSV cannot carry: give --csv");
    }
  };
  TextOutput out(nullptr, io.outFd);
  for (int j = 0; j < columns; ++j) append(rows.ColumnName(j), j);
  AppendRecordEnd(text);
  while (rows.Next()) {
    ++row;
    for (int j = 0; j < columns; ++j) append(rows.Text(j, scratch), j);
    AppendRecordEnd(text);
    if (text.size() >= kTextBlock) {
      out.Write(text);
      text.clear();
    }
  }
  out.Write(text);
  out.Finish();
}

// The rows as a record file with the fields of options, each cell checked as import checks it.
int WriteRecords(sql::QueryRows& rows, const CliOptions& options, const HeaderItems& format,
                 CliIo& io) {
  const std::vector<FieldDesc>& fields = *options.fields;
  const auto columns = static_cast<std::size_t>(rows.ColumnCount());
  if (columns != fields.size()) {
    throw DataError("sql: the query gives " + std::to_string(columns) +
                    " columns, but the layout of -o has " + std::to_string(fields.size()) +
                    " fields; nothing was written");
  }
  CheckedRecordOutput output(options, format, io);
  std::uint64_t row = 0;
  std::string scratch;
  while (rows.Next()) {
    ++row;
    output.StartRow();
    for (std::size_t j = 0; j < columns; ++j) {
      const std::string_view value = rows.Text(static_cast<int>(j), scratch);
      // A NULL has no value a number or bytes could hold (a NaN float is NULL in SQL); a text
      // field takes it as empty.
      std::string problem;
      if (rows.IsNull(static_cast<int>(j)) &&
          CodecOrString(fields[j].type).Kind() != FieldKind::String) {
        problem = "NULL, which a field of this type cannot hold";
      } else {
        problem = output.Cell(j, value, TextEncoding::Utf8);
      }
      if (!problem.empty() && output.CountProblem()) {
        io.err << "sql: row " << row << ", column " << j + 1 << " ("
               << rows.ColumnName(static_cast<int>(j)) << "): " << problem << '\n';
      }
    }
  }
  return output.Finish("sql");
}

}  // namespace

int RunSql(const std::vector<std::string>& args, CliIo& io) {
  const SqlCommandLine line = ParseSqlCommandLine(args);
  // Usage errors first, before any file is read.
  for (const SqlTable& t : line.tables) (void)TableOptions(t.arguments);
  std::optional<CliOptions> output;
  std::optional<HeaderItems> format;
  if (line.output) {
    if (line.csv) throw UsageError("sql: --csv and -o cannot be mixed: -o writes a record file");
    output = OutputOptions(line.outputArguments, *line.output);
    LoadLayoutOption(*output);
    format = ChooseFormat(*output, io.appDir);
  }
  const auto failed = [&](const sql::SqlError& e) {
    return DataError("sql: " + std::string(e.what()) + "\n  in: " + line.query);
  };
  try {
    sql::RecordDatabase db(RecordFileOpener(io.appDir, [&](const std::string& line) {
      io.err << "recedit-cli: warning: " << line << '\n';
    }));
    for (const SqlTable& t : line.tables) {
      try {
        db.Run(sql::CreateTableStatement(t.name, t.arguments));
      } catch (const sql::SqlError& e) {
        // The table's file or layout: its message names the table.
        throw DataError("sql: " + std::string(e.what()));
      }
    }
    sql::QueryRows rows(db, line.query);
    if (output) return WriteRecords(rows, *output, *format, io);
    WriteTable(rows, line.csv ? TableSyntax::Csv : TableSyntax::Tsv, io);
    return kExitOk;
  } catch (const sql::SqlError& e) {
    throw failed(e);
  }
}

}  // namespace recedit::cli
