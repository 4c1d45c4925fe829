/*
 * Manages the attributes of a lighting model and moves them to and from the object stream. The
 * list owns its attributes: copies are filtered down to the kinds a lighting model uses, and clear
 * frees the old ones for both assignment and destruction. Reading appends to the list, so a model
 * that is already filled keeps its earlier attributes ahead of the new ones.
 */
#include "model/ZaLightingModel.h"

#include <istream>
#include <ostream>

#include "foundation/ZtError.h"

namespace {

// A lighting model holds the ambient colour, the local viewer and the
// attenuation; the rest belongs to lights.
bool ZaKeptByLightingModel(int kind)
{
    // Applied when a whole model is copied, not when a single attribute is added.
    return kind == Za_LightAttr::Ambient || kind == Za_LightAttr::LocalViewer || kind == Za_LightAttr::Attenuation;
}

}  // namespace

ZaLightingModel::ZaLightingModel() : id(0), on(false) {}

ZaLightingModel::ZaLightingModel(const ZaLightingModel& other) : id(other.id), on(other.on)
{
    copyAttributesFrom(other);
}

ZaLightingModel& ZaLightingModel::operator=(const ZaLightingModel& other)
{
    // Clearing comes before copying, so assigning a model to itself would otherwise lose its
    // attributes.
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
    ZaCopyLightAttrs(other.attributes, attributes, ZaKeptByLightingModel);
}

void ZaLightingModel::clear()
{
    id = 0;
    on = false;
    ZtDeleteListElements(attributes);
}

// Takes kinds that a lighting model does not use, too. A diffuse colour added here stays in this
// model, but neither a copy nor the written record will carry it.
void ZaLightingModel::addAttribute(const Za_LightAttr& attr)
{
    if (Za_LightAttr* copy = ZaCopyLightAttr(attr)) attributes.append(copy);
}

// The first entry of the ambient kind decides: if its class does not match, the result is null and
// the search goes no further. The model keeps ownership of the result.
ZaLightAmbientAttr* ZaLightingModel::ambientAttr() const
{
    for (ZtList<Za_LightAttr*>::ConstRange r(attributes); !r.atEnd(); r.next())
        if (*r && (*r)->kind == Za_LightAttr::Ambient) return dynamic_cast<ZaLightAmbientAttr*>(*r);
    return nullptr;
}

// Attributes read before an error stay in the list.
bool ZaLightingModel::read(std::istream& in)
{
    if (!ZaReadLightHeader(in, id, on, "Unable to read lighting model id.",
                           "Unable to read lighting model on/off status."))
        return false;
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
            if (!ZaReadLightValues(in, v, 1, "Unable to read lighting model local viewer attribute.")) return false;
            attributes.append(new ZaLightLocalViewerAttr(v[0]));
            break;
        case ZaLightAttenuationAttr::kCode:
            if (!ZaReadLightValues(in, v, 2, "Unable to read lighting model attenuation attribute.")) return false;
            // Only two values are in the stream, so attenuation (1, 0.5, 0.25) comes back as (1,
            // 0.5, 0).
            attributes.append(new ZaLightAttenuationAttr(v[0], v[1], 0.0f));
            break;
        case ZaLightAmbientAttr::kCode:
            if (!ZaReadLightValues(in, v, 3, "Unable to read lighting model ambient attribute.")) return false;
            attributes.append(new ZaLightAmbientAttr(v[0], v[1], v[2]));
            break;
        // The number of values behind an unknown code is not known, so the line cannot be skipped
        // and reading stops.
        default:
            ZtPostError("Unknown lighting model attribute type %d.", code);
            return false;
        }
    }
}

bool ZaLightingModel::write(std::ostream& out) const
{
    if (!ZaWriteLightHeader(out, "G", id, on,
                            "Unable to write id and flag indicating whether the lighting model is on or off."))
        return false;
    // Six fixed decimals, so 1 is written as 1.000000; the stream keeps this format afterwards.
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(6);
    for (ZtList<Za_LightAttr*>::ConstRange r(attributes); !r.atEnd(); r.next()) {
        const Za_LightAttr* a = *r;
        if (a == nullptr) continue;
        const char* failure = nullptr;
        // Diffuse and specular colours pass the cast as well; the kind test keeps them out.
        if (const Za_LightRGBAttr* c = dynamic_cast<const Za_LightRGBAttr*>(a);
            c && a->kind == Za_LightAttr::Ambient) {
            const float v[3] = {c->red, c->green, c->blue};
            ZaWriteLightValues(out, ZaLightAmbientAttr::kCode, v, 3);
            failure = "Unable to write ambient attribute data.";
        } else if (const ZaLightAttenuationAttr* t = dynamic_cast<const ZaLightAttenuationAttr*>(a);
                   t && a->kind == Za_LightAttr::Attenuation) {
            const float v[2] = {t->constant, t->linear};
            ZaWriteLightValues(out, ZaLightAttenuationAttr::kCode, v, 2);
            failure = "Unable to write attenuation attribute data.";
        } else if (const ZaLightLocalViewerAttr* l = dynamic_cast<const ZaLightLocalViewerAttr*>(a);
                   l && a->kind == Za_LightAttr::LocalViewer) {
            // A single value is passed by its address, as an array of one.
            ZaWriteLightValues(out, ZaLightLocalViewerAttr::kCode, &l->value, 1);
            failure = "Unable to write local viewer attribute data.";
        } else {
            continue;
        }
        if (!out) {
            ZtPostError("%s", failure);
            return false;
        }
    }
    // Ends the loop in read. If this last write fails, the result is false but no message is
    // posted here.
    out << "0\n";
    out.flush();
    return bool(out);
}
