/*
 * Drives one Hamlib rotator and reports how opening it and each call went. open() gets a handle,
 * applies the settings, checks a serial device's path and only then opens it; a failure on the way
 * goes through failedOpen(), which releases the handle. call() works only while m_open is set, and
 * closes the device itself when the outcome is Gone, after which open() is needed again. m_rot can
 * exist without m_open, and close() uses the two to tell how much to undo.
 */
#include "hamlib/HamlibDevice.h"

#include "hamlib/HamlibLibrary.h"
#include "hamlib/HamlibTables.h"

#include <QFile>
#include <QFileInfo>

#include <hamlib/rotator.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

LinkError cannotConnect(const QString &device, LinkError::Reason reason, int systemError = 0)
{
    LinkError error;
    error.kind = LinkError::CannotConnect;
    error.path = device;
    error.reason = reason;
    error.errorCode = systemError;
    return error;
}

// Why a serial device cannot be opened, as far as the file system says:
// Hamlib itself tries a missing one for two seconds and then says only
// "I/O error".
std::optional<LinkError> serialDeviceProblem(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0) {
        // Copied at once, before another call can overwrite errno.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return cannotConnect(path, LinkError::NoSuchPort, error);
        if (error == EACCES)
            return cannotConnect(path, LinkError::AccessDenied, error);
        return cannotConnect(path, LinkError::System, error);
    }
    // stat() succeeded here, so errno holds no reason; ENOTTY is given in its place.
    if (!S_ISCHR(status.st_mode))
        return cannotConnect(path, LinkError::NotSerialDevice, ENOTTY);
    // Only a refusal of rights counts; any other failure of access() is left for rot_open() to
    // meet.
    if (::access(name.constData(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM))
        return cannotConnect(path, LinkError::AccessDenied, errno);
    return std::nullopt;
}

QString hamlibWords(int code)
{
    return QString::fromLocal8Bit(rigerror2(code)).trimmed();
}

} // namespace

HamlibDevice::~HamlibDevice()
{
    close();
}

HamlibCallResult HamlibDevice::open(const HamlibConfig &config)
{
    // This also leaves m_rot null, which the check below relies on when the model is unknown and
    // rot_init() is not called.
    close();
    hamlib::ensureLoaded();
    // A provisional name for errors up to the settings; once those are applied it is replaced by
    // the model's title or the device in use.
    m_device =
        config.device.isEmpty() ? HamlibCatalog::unknownModelName(config.model) : config.device;
    const struct rot_caps *caps = rot_get_caps(rot_model_t(config.model));
    if (caps) {
        QMutexLocker locker(&hamlib::registryLock());
        m_rot = rot_init(caps->rot_model);
    }
    if (!m_rot) {
        LinkError error = cannotConnect(m_device, LinkError::NoSuchModel);
        error.subject = QString::number(config.model);
        return failedOpen(error);
    }
    // caps cannot be null here: m_rot is set only where caps was found.
    m_port = hamlib::portOf(caps->port_type);

    // False both for a key the model does not know and for a value it refuses.
    const auto set = [this](const QString &key, const QString &value) {
        const token_t token = rot_token_lookup(m_rot, key.toLatin1().constData());
        return token != RIG_CONF_END &&
               rot_set_conf(m_rot, token, value.toLocal8Bit().constData()) == RIG_OK;
    };
    QList<std::pair<QString, QString>> settings;
    if (!config.device.isEmpty())
        settings.append({QStringLiteral("rot_pathname"), config.device});
    if (config.serialSpeed)
        settings.append({QStringLiteral("serial_speed"), QString::number(*config.serialSpeed)});
    // The caller's settings come last, so a serial_speed among them is applied after
    // config.serialSpeed. The first one refused ends the open and is named as KEY=VALUE.
    settings += config.settings;
    for (const auto &[key, value] : settings) {
        if (!set(key, value)) {
            LinkError error = cannotConnect(m_device, LinkError::SettingRefused);
            error.subject = key + QLatin1Char('=') + value;
            return failedOpen(error);
        }
    }

    // Asked of the handle only after the settings, since a rot_pathname may have come from
    // config.settings rather than config.device.
    m_path = hamlib::deviceOf(m_rot);
    if (m_port == HamlibModel::Port::None) {
        m_device = QString::fromLatin1(caps->mfg_name).trimmed() + QLatin1Char(' ') +
                   QString::fromLatin1(caps->model_name).trimmed();
    } else {
        m_device = m_path;
    }
    if (m_port == HamlibModel::Port::Serial) {
        if (const std::optional<LinkError> problem = serialDeviceProblem(m_path))
            return failedOpen(*problem);
    }

    int code = RIG_OK;
    int systemError = 0;
    {
        // The lock must end with this block: on failure, failedOpen() reaches close(), which takes
        // it again.
        QMutexLocker locker(&hamlib::registryLock());
        // Cleared so that an old errno is not reported as the cause, and read back before the lock
        // is released.
        errno = 0;
        code = rot_open(m_rot);
        systemError = errno;
    }
    if (code != RIG_OK) {
        return failedOpen(
            hamlib::openFailure(m_device, m_port, code, systemError, hamlibWords(code)));
    }
    m_open = true;
    // The ranges come from the opened handle's state and not from caps, because opening can change
    // them.
    const struct rot_state &state = m_rot->state;
    m_capabilities =
        hamlib::capabilitiesOf(caps, state.min_az, state.max_az, state.min_el, state.max_el);
    // An elevation read before this open may belong to another rotator.
    m_lastElevation.reset();
    HamlibCallResult result;
    result.capabilities = m_capabilities;
    return result;
}

HamlibCallResult HamlibDevice::call(const HamlibCallOrder &order)
{
    HamlibCallResult result;
    if (!m_open) {
        result.outcome = HamlibOutcome::Gone;
        result.error.kind = LinkError::RotatorNotOpen;
        result.error.path = m_device;
        return result;
    }
    azimuth_t azimuth = 0;
    elevation_t elevation = 0;
    int code = RIG_OK;
    errno = 0;
    switch (order.call) {
    case HamlibCall::Position:
        code = rot_get_position(m_rot, &azimuth, &elevation);
        break;
    case HamlibCall::GoTo: {
        // Without an elevation of its own, a go-to leaves it where it is.
        double toElevation = m_rot->state.min_el;
        // With an elevation axis, the order's own elevation is used, else the last one a Position
        // call read, else the minimum. If the last reading was 30, a go-to with only an azimuth
        // sends 30.
        if (m_capabilities.hasElevation)
            toElevation = order.position.elevation.value_or(
                m_lastElevation.value_or(m_capabilities.minElevation));
        code = rot_set_position(m_rot, azimuth_t(order.position.azimuth), elevation_t(toElevation));
        break;
    }
    case HamlibCall::TurnAnticlockwise:
        code = rot_move(m_rot, ROT_MOVE_CCW, ROT_SPEED_NOCHANGE);
        break;
    case HamlibCall::TurnClockwise:
        code = rot_move(m_rot, ROT_MOVE_CW, ROT_SPEED_NOCHANGE);
        break;
    case HamlibCall::Stop:
        code = rot_stop(m_rot);
        break;
    case HamlibCall::Park:
        code = rot_park(m_rot);
        break;
    // Nothing is sent to the rotator for these two; code stays RIG_OK.
    case HamlibCall::Open:
    case HamlibCall::Close:
        break;
    }
    // Saved before the file check below, which can change errno.
    const int systemError = errno;
    result.outcome = hamlib::outcomeOf(code);
    // A serial device whose path went has gone, whatever Hamlib made of it.
    if (result.outcome != HamlibOutcome::Done && m_port == HamlibModel::Port::Serial &&
        !QFileInfo::exists(m_path))
        result.outcome = HamlibOutcome::Gone;
    // An elevation is passed on and remembered only where there is an axis; without one the result
    // leaves it unset.
    if (result.outcome == HamlibOutcome::Done) {
        if (order.call == HamlibCall::Position) {
            result.position.azimuth = azimuth;
            if (m_capabilities.hasElevation) {
                result.position.elevation = elevation;
                m_lastElevation = elevation;
            }
        }
        return result;
    }
    result.error = hamlib::commandFailure(m_device, code, systemError, hamlibWords(code));
    // The error is complete before the handle goes. close() keeps m_device, so later calls answer
    // RotatorNotOpen and can still name the device.
    if (result.outcome == HamlibOutcome::Gone)
        close();
    return result;
}

void HamlibDevice::close()
{
    // Without a handle there is nothing to undo, so closing twice does no harm, as when the
    // destructor runs after a Gone.
    if (!m_rot)
        return;
    QMutexLocker locker(&hamlib::registryLock());
    // A handle whose rot_open() failed or was not reached is only cleaned up, not closed.
    if (m_open)
        rot_close(m_rot);
    rot_cleanup(m_rot);
    m_rot = nullptr;
    m_open = false;
}

HamlibCallResult HamlibDevice::failedOpen(const LinkError &error)
{
    close();
    HamlibCallResult result;
    // A failed open is Gone whichever step failed; only the error tells them apart.
    result.outcome = HamlibOutcome::Gone;
    result.error = error;
    return result;
}
