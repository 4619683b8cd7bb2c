#pragma once
// What a test tells the wrapping ODBC driver of odbc_shim.cpp, through these
// functions of the loaded driver (found with dlsym).

// The environment variable that names the library of the driver it wraps.
#define ODBC_SHIM_DRIVER_VARIABLE "CORRISEL_ODBC_SHIM_DRIVER"

// What the server does with the error it reports.
#define ODBC_SHIM_STATEMENT_ONLY 0     // nothing more: the transaction stands
#define ODBC_SHIM_ENDS_TRANSACTION 1   // it rolls the connection's transaction back
#define ODBC_SHIM_CLOSES_CONNECTION 2  // it closes the connection

extern "C" {

// From now on (on != 0) the driver answers as FreeTDS connected to SQL Server
// does to the connections opened after the call: its own and the server's
// names, and "SELECT @@TRANCOUNT" (unless answersTrancount is 0, when the
// wrapped driver gets it as it is, and fails). With beginsAtAutocommitOff != 0
// the server's transaction begins when autocommit is switched off, and a new
// one as soon as one is committed or rolled back while it stays off, as
// FreeTDS does; with 0 it begins with the first statement, as through
// Microsoft's driver. With on == 0 it passes everything through unchanged,
// and forgets an error it was told to report.
void odbc_shim_act_as_sql_server(int on, int answersTrancount, int beginsAtAutocommitOff);

// The next statement call that fails reports this one diagnostic record in
// place of the wrapped driver's, and the server does what `effect` says (an
// ODBC_SHIM_ value): a deadlock's victim has its transaction rolled back,
// which "SELECT @@TRANCOUNT" tells afterwards.
void odbc_shim_report_next_error(const char* state, long native, const char* message, int effect);

// The same, for the next statement that runs (SQLExecDirect, SQLExecute),
// which fails so without reaching the wrapped driver.
void odbc_shim_fail_next_statement(const char* state, long native, const char* message, int effect);

// How many times "SELECT @@TRANCOUNT" was asked since the driver was last
// told to act as SQL Server, answered or not.
int odbc_shim_trancount_questions(void);
}
