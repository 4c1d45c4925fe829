#include "model/ZaLightingModel.h"

#include <istream>
#include <ostream>

#include "foundation/ZtError.h"

namespace {

bool ZaReadModelValues(std::istream& in, float* values, int count)
{
    for (int i = 0; i < count; ++i) {
        double d = 0.0;
        if (!(in >> d)) return false;
        values[i] = static_cast<float>(d);
    }
    return true;
}

}  // namespace

ZaLightingModel::ZaLightingModel() : id(0), on(false) {}

ZaLightingModel::ZaLightingModel(const ZaLightingModel& other) : id(other.id), on(other.on)
{
    copyAttributesFrom(other);
}

ZaLightingModel& ZaLightingModel::operator=(const ZaLightingModel& other)
{
    if (this == &other) return *this;
    clear();
    id = other.id;
    on = other.on;
    copyAttributesFrom(other);
    return *this;
}

ZaLightingModel::~ZaLightingModel()
{
    clear();
}

void ZaLightingModel::copyAttributesFrom(const ZaLightingModel& other)
{
    for (ZtList<Za_LightAttr*>::ConstRange r(other.attributes); !r.atEnd(); r.next()) {
        const Za_LightAttr* a = *r;
        if (a == nullptr)
            continue;
        if (a->kind != Za_LightAttr::Ambient && a->kind != Za_LightAttr::LocalViewer &&
            a->kind != Za_LightAttr::Attenuation)
            continue;
        if (Za_LightAttr* copy = ZaCopyLightAttr(*a)) attributes.append(copy);
    }
}

void ZaLightingModel::clear()
{
    id = 0;
    on = false;
    ZtDeleteListElements(attributes);
}

void ZaLightingModel::addAttribute(const Za_LightAttr& attr)
{
    if (Za_LightAttr* copy = ZaCopyLightAttr(attr)) attributes.append(copy);
}

ZaLightAmbientAttr* ZaLightingModel::ambientAttr() const
{
    for (ZtList<Za_LightAttr*>::ConstRange r(attributes); !r.atEnd(); r.next())
        if (*r && (*r)->kind == Za_LightAttr::Ambient) return dynamic_cast<ZaLightAmbientAttr*>(*r);
    return nullptr;
}

bool ZaLightingModel::read(std::istream& in)
{
    if (!(in >> id)) {
        ZtPostError("Unable to read lighting model id.");
        return false;
    }
    int status = 0;
    if (!(in >> status)) {
        ZtPostError("Unable to read lighting model on/off status.");
        return false;
    }
    on = status != 0;
    for (;;) {
        int code = 0;
        if (!(in >> code)) {
            ZtPostError("Unable to read lighting model attribute type.");
            return false;
        }
        if (code == 0) return true;
        float v[3] = {0.0f, 0.0f, 0.0f};
        switch (code) {
        case ZaLightLocalViewerAttr::kCode:
            if (!ZaReadModelValues(in, v, 1)) {
                ZtPostError("Unable to read lighting model local viewer attribute.");
                return false;
            }
            attributes.append(new ZaLightLocalViewerAttr(v[0]));
            break;
        case ZaLightAttenuationAttr::kCode:
            if (!ZaReadModelValues(in, v, 2)) {
                ZtPostError("Unable to read lighting model attenuation attribute.");
                return false;
            }
            attributes.append(new ZaLightAttenuationAttr(v[0], v[1], 0.0f));
            break;
        case ZaLightAmbientAttr::kCode:
            if (!ZaReadModelValues(in, v, 3)) {
                ZtPostError("Unable to read lighting model ambient attribute.");
                return false;
            }
            attributes.append(new ZaLightAmbientAttr(v[0], v[1], v[2]));
            break;
        default:
            ZtPostError("Unknown lighting model attribute type %d.", code);
            return false;
        }
    }
}

bool ZaLightingModel::write(std::ostream& out) const
{
    out << "G   " << id << "   " << (on ? 1 : 0) << '\n';
    out.flush();
    if (!out) {
        ZtPostError("Unable to write id and flag indicating whether the lighting model is on or off.");
        return false;
    }
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(6);
    for (ZtList<Za_LightAttr*>::ConstRange r(attributes); !r.atEnd(); r.next()) {
        const Za_LightAttr* a = *r;
        if (a == nullptr) continue;
        const char* failure = nullptr;
        if (const Za_LightRGBAttr* c = dynamic_cast<const Za_LightRGBAttr*>(a);
            c && a->kind == Za_LightAttr::Ambient) {
            out << ZaLightAmbientAttr::kCode << "   " << double(c->red) << "   " << double(c->green)
                << "   " << double(c->blue) << '\n';
            failure = "Unable to write ambient attribute data.";
        } else if (const ZaLightAttenuationAttr* t = dynamic_cast<const ZaLightAttenuationAttr*>(a);
                   t && a->kind == Za_LightAttr::Attenuation) {
            out << ZaLightAttenuationAttr::kCode << "   " << double(t->constant) << "   "
                << double(t->linear) << '\n';
            failure = "Unable to write attenuation attribute data.";
        } else if (const ZaLightLocalViewerAttr* l = dynamic_cast<const ZaLightLocalViewerAttr*>(a);
                   l && a->kind == Za_LightAttr::LocalViewer) {
            out << ZaLightLocalViewerAttr::kCode << "   " << double(l->value) << '\n';
            failure = "Unable to write local viewer attribute data.";
        } else {
            continue;
        }
        out.flush();
        if (!out) {
            ZtPostError("%s", failure);
            return false;
        }
    }
    out << "0\n";
    out.flush();
    return bool(out);
}
