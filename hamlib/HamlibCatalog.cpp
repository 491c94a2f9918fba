/*
 * Builds the list of rotator models libhamlib knows, as plain records sorted by number. Hamlib
 * calls addModel() for each model, which has Hamlib call addSetting() for each of that model's
 * settings; both get their list through the untyped data pointer. The installed list is made on
 * first use and only read after that.
 */
#include "hamlib/HamlibCatalog.h"

#include "hamlib/HamlibLibrary.h"
#include "hamlib/HamlibTables.h"

#include <QCoreApplication>

#include <hamlib/rotator.h>

#include <algorithm>

namespace {

int addSetting(const struct confparams *parameter, rig_ptr_t data)
{
    auto *settings = static_cast<QStringList *>(data);
    if (parameter->name)
        settings->append(QString::fromLatin1(parameter->name));
    return 1; // go on
}

int addModel(const struct rot_caps *caps, rig_ptr_t data)
{
    auto *models = static_cast<QList<HamlibModel> *>(data);
    HamlibModel model;
    model.number = int(caps->rot_model);
    model.maker = QString::fromLatin1(caps->mfg_name).trimmed();
    model.name = QString::fromLatin1(caps->model_name).trimmed();
    model.version = QString::fromLatin1(caps->version).trimmed();
    model.status = QString::fromLatin1(rig_strstatus(caps->status));
    model.port = hamlib::portOf(caps->port_type);
    model.serialRateMin = caps->serial_rate_min;
    model.serialRateMax = caps->serial_rate_max;
    model.capabilities =
        hamlib::capabilitiesOf(caps, caps->min_az, caps->max_az, caps->min_el, caps->max_el);
    // A handle only to ask it its settings and default device: nothing is opened.
    if (ROT *rot = rot_init(caps->rot_model)) {
        // If rot_init() gives no handle, the model is still listed, with no settings and no
        // default device.
        rot_token_foreach(rot, addSetting, &model.settings);
        model.defaultDevice = hamlib::deviceOf(rot);
        rot_cleanup(rot);
    }
    models->append(model);
    return 1; // go on
}

} // namespace

HamlibCatalog::HamlibCatalog(QList<HamlibModel> models)
    : m_models(std::move(models))
{
    std::sort(m_models.begin(), m_models.end(),
              [](const HamlibModel &a, const HamlibModel &b) { return a.number < b.number; });
}

const HamlibCatalog &HamlibCatalog::installed()
{
    // A local static is initialised once even if several threads arrive together, and the
    // reference stays good until the program exits.
    static const HamlibCatalog catalog = [] {
        hamlib::ensureLoaded();
        QList<HamlibModel> models;
        // Held for the whole walk, so it also covers the rot_init() and rot_cleanup() in
        // addModel(), which takes no lock itself.
        QMutexLocker locker(&hamlib::registryLock());
        rot_list_foreach(addModel, &models);
        return HamlibCatalog(std::move(models));
    }();
    return catalog;
}

const HamlibModel *HamlibCatalog::find(int number) const
{
    const auto found =
        std::find_if(m_models.cbegin(), m_models.cend(),
                     [number](const HamlibModel &model) { return model.number == number; });
    // The pointer leads into m_models, so it must not outlive this catalog.
    return found == m_models.cend() ? nullptr : &*found;
}

QString HamlibCatalog::unknownModelName(int number)
{
    return QCoreApplication::translate("HamlibCatalog", "Hamlib model %1").arg(number);
}
