#pragma once
// The database layer: connections, recordsets, values and SQL literals.
#include "ado/auto_new.h"
#include "ado/connection.h"
#include "ado/error.h"
#include "ado/recordset.h"
#include "ado/sql_literal.h"
#include "ado/value.h"
