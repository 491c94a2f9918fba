#pragma once

#include "geo/Result.h"

#include <QString>

#include <netcdf.h>

// libnetcdf's calls the map's reader uses, from the library loaded when the
// map's data is first read. Linked at start, libnetcdf would bring HDF5,
// curl, TLS and LDAP with it (26 libraries), which cost every start some
// 45 ms and 6 MiB, map shown or not (it is off by default).
namespace map {

struct NetCdfCalls {
    decltype(&nc_open) open = nullptr;
    decltype(&nc_close) close = nullptr;
    decltype(&nc_inq_varid) inqVarId = nullptr;
    decltype(&nc_inq_varndims) inqVarNDims = nullptr;
    decltype(&nc_inq_vardimid) inqVarDimId = nullptr;
    decltype(&nc_inq_dimlen) inqDimLen = nullptr;
    decltype(&nc_get_var_short) getVarShort = nullptr;
    decltype(&nc_get_var_int) getVarInt = nullptr;
    decltype(&nc_get_var_double) getVarDouble = nullptr;
    decltype(&nc_strerror) strError = nullptr;
};

// The calls, loading the library the first time (from any thread); or why
// it cannot be loaded, in the system's words.
Result<const NetCdfCalls *, QString> netCdf();

} // namespace map
