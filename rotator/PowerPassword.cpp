/*
 * Builds the password file's path from the folder it is given but touches no file; storing throws
 * std::runtime_error, so a caller must be ready to catch it.
 */
#include "rotator/PowerPassword.h"

#include <stdexcept>

// Placeholder until the hashing lands: nothing is ever accepted.
PowerPassword::PowerPassword(QString folder) : m_folder(std::move(folder)) {}

QString PowerPassword::filePath() const { return m_folder + QLatin1Char('/') + fileName(); }

bool PowerPassword::isSet() const { return false; }

bool PowerPassword::verify(const QString &) const { return false; }

void PowerPassword::store(const QString &) const
{
    throw std::runtime_error("Setting the power password is not available yet");
}
