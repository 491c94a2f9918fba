#include "app/PasswordCommand.h"

#include <cstdio>

int runSetPowerPassword(const QString &)
{
    std::fputs("ombrelbeam: setting the power password is not available yet\n", stderr);
    return 2;
}
