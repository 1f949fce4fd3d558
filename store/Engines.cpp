// The one place that knows the engines by name.

#include "store/Engine.h"

#include "store/postgres/PostgresEngine.h"
#include "store/sqlite/SqliteEngine.h"

bool isServerTarget(const QString& target)
{
    // Either URI scheme, in any letter case, marks a server target; any other text, an empty one
    // included, is taken as a file path.
    return target.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || target.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

std::unique_ptr<Engine> openEngine(const QString& target, EngineMode mode)
{
    if (isServerTarget(target))
        return std::make_unique<PostgresEngine>(target, mode);
    // The mode is passed on unchanged; each engine decides what OpenExisting and CreateNew mean
    // for its target.
    return std::make_unique<SqliteEngine>(target, mode);
}
