#pragma once
// What a test tells the wrapping ODBC driver of odbc_shim.cpp, through these
// functions of the loaded driver (found with dlsym).

// The environment variable that names the library of the driver it wraps.
#define ODBC_SHIM_DRIVER_VARIABLE "CORRISEL_ODBC_SHIM_DRIVER"

extern "C" {

// From now on (on != 0) the driver answers as FreeTDS connected to SQL Server
// does to the connections opened after the call: its own and the server's
// names, and "SELECT @@TRANCOUNT" (unless answersTrancount is 0, when the
// wrapped driver gets it as it is, and fails). With on == 0 it passes
// everything through unchanged, and forgets an error it was told to report.
void odbc_shim_act_as_sql_server(int on, int answersTrancount);

// The next statement call that fails reports this one diagnostic record in
// place of the wrapped driver's. With endsTransaction != 0 the driver rolls
// the connection's transaction back then, as SQL Server does for a deadlock's
// victim, and says so to "SELECT @@TRANCOUNT".
void odbc_shim_report_next_error(const char* state, long native, const char* message, int endsTransaction);
}
