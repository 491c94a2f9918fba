/*
 * Loads libnetcdf at run time and hands out a table of its function pointers, or the text of what
 * went wrong. The first call of netCdf() runs load(), which opens the library and fills the table
 * through resolve(). The outcome, good or bad, is kept in a static, so a failure is not retried in
 * the same run.
 */
#include "map/NetCdfLibrary.h"

#include <QLibrary>

#include <optional>

namespace map {

namespace {

struct Loaded {
    NetCdfCalls calls;
    QString problem;
};

template <typename Function>
bool resolve(QLibrary &library, const char *name, Function &function, QString &problem)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    if (!function && problem.isEmpty())
        problem = library.errorString();
    return function != nullptr;
}

Loaded load()
{
    Loaded loaded;
    // The library this program was built against, by its SONAME.
    static QLibrary library(QStringLiteral(OMBREL_NETCDF_SONAME));
    if (!library.load()) {
        loaded.problem = library.errorString();
        return loaded;
    }
    NetCdfCalls &c = loaded.calls;
    QString &problem = loaded.problem;
    // Joined by & rather than &&, so each name is looked up even after one has failed; problem
    // keeps the text of the earliest failure.
    const bool all = resolve(library, "nc_open", c.open, problem) &
                     resolve(library, "nc_close", c.close, problem) &
                     resolve(library, "nc_inq_varid", c.inqVarId, problem) &
                     resolve(library, "nc_inq_varndims", c.inqVarNDims, problem) &
                     resolve(library, "nc_inq_vardimid", c.inqVarDimId, problem) &
                     resolve(library, "nc_inq_dimlen", c.inqDimLen, problem) &
                     resolve(library, "nc_get_var_short", c.getVarShort, problem) &
                     resolve(library, "nc_get_var_int", c.getVarInt, problem) &
                     resolve(library, "nc_get_var_double", c.getVarDouble, problem) &
                     resolve(library, "nc_strerror", c.strError, problem);
    if (all)
        problem.clear();
    return loaded;
}

} // namespace

Result<const NetCdfCalls *, QString> netCdf()
{
    // Loaded once; a second reader meanwhile waits for the first.
    static const Loaded loaded = load();
    if (!loaded.problem.isEmpty())
        return loaded.problem;
    // Points into the static, so it stays good until the program ends and is not the caller's to
    // delete.
    return &loaded.calls;
}

} // namespace map
