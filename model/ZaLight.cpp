/*
 * Manages the heap attributes that make up a light and moves them to and from the object stream.
 * Copying, clearing and destruction treat the list as the owner, while the typed accessors search
 * it in order, so an earlier attribute hides a later one of the same kind. Reading and the presets
 * append to whatever the list already holds; call clear first where a fresh light is wanted. The
 * header and value lines go through helpers shared with lighting models.
 */
#include "model/ZaLight.h"

#include <istream>
#include <ostream>

#include "foundation/ZtError.h"

namespace {

// Local viewer and attenuation belong to lighting models.
bool ZaKeptByLight(int kind)
{
    // Filters copies only. A light can hold an attenuation attribute, as three of the presets
    // show, that its copy will not have.
    return kind != Za_LightAttr::LocalViewer && kind != Za_LightAttr::Attenuation;
}

}  // namespace

ZaLight::ZaLight() : id(0), on(false), flag1(0), flag2(0), flag3(0) {}

// The first two flags start at 0 whatever the source holds; only the third travels with the copy.
ZaLight::ZaLight(const ZaLight& other)
    : id(other.id), on(other.on), flag1(0), flag2(0), flag3(other.flag3)
{
    copyAttributesFrom(other);
}

ZaLight& ZaLight::operator=(const ZaLight& other)
{
    // Without this test clear would delete the very attributes about to be copied.
    if (this == &other) return *this;
    clear();
    id = other.id;
    on = other.on;
    flag3 = other.flag3;
    copyAttributesFrom(other);
    return *this;
}

ZaLight::~ZaLight()
{
    clear();
}

void ZaLight::copyAttributesFrom(const ZaLight& other)
{
    ZaCopyLightAttrs(other.attributes, attributes, ZaKeptByLight);
}

// Frees the owned attributes, for the destructor and assignment alike. The first two flags are not
// touched, which is why they survive an assignment.
void ZaLight::clear()
{
    id = 0;
    on = false;
    flag3 = 0;
    ZtDeleteListElements(attributes);
}

// The caller keeps its attribute; the light owns the copy. When no copy can be made, because the
// kind is out of range or does not match the class, the list stays as it was.
void ZaLight::addAttribute(const Za_LightAttr& attr)
{
    if (attr.kind == Za_LightAttr::LocalViewer) return;
    if (Za_LightAttr* copy = ZaCopyLightAttr(attr)) attributes.append(copy);
}

// The light still owns the result, so the pointer must not be deleted by the caller or used after
// clear or an assignment to this light.
Za_LightAttr* ZaLight::findAttribute(int kind) const
{
    for (ZtList<Za_LightAttr*>::ConstRange r(attributes); !r.atEnd(); r.next())
        if (*r && (*r)->kind == kind) return *r;
    return nullptr;
}

// Null also when the first attribute of this kind is of another class, since the cast then fails;
// later entries are not tried. The accessors below work the same way.
ZaLightDiffuseAttr* ZaLight::diffuseAttr() const
{
    return dynamic_cast<ZaLightDiffuseAttr*>(findAttribute(Za_LightAttr::Diffuse));
}

ZaLightSpecularAttr* ZaLight::specularAttr() const
{
    return dynamic_cast<ZaLightSpecularAttr*>(findAttribute(Za_LightAttr::Specular));
}

ZaLightPosAttr* ZaLight::positionAttr() const
{
    return dynamic_cast<ZaLightPosAttr*>(findAttribute(Za_LightAttr::Position));
}

ZaLightAttenuationAttr* ZaLight::attenuationAttr() const
{
    return dynamic_cast<ZaLightAttenuationAttr*>(findAttribute(Za_LightAttr::Attenuation));
}

ZaLightSpotDirectionAttr* ZaLight::spotDirectionAttr() const
{
    return dynamic_cast<ZaLightSpotDirectionAttr*>(findAttribute(Za_LightAttr::SpotDirection));
}

ZaLightSpotLightAttr* ZaLight::spotLightAttr() const
{
    return dynamic_cast<ZaLightSpotLightAttr*>(findAttribute(Za_LightAttr::SpotLight));
}

// The w of 1 makes the position a point. The preset does not clear the list, so after two presets
// in a row the lookups still find the attributes of the first.
void ZaLight::addPointLightAttributes()
{
    attributes.append(new ZaLightPosAttr(0.0f, 0.0f, 1.0f, 1.0f));
    attributes.append(new ZaLightAmbientAttr(0.0f, 0.0f, 0.0f));
    attributes.append(new ZaLightDiffuseAttr(1.0f, 1.0f, 1.0f));
    attributes.append(new ZaLightSpecularAttr(0.0f, 0.0f, 0.0f));
    attributes.append(new ZaLightAttenuationAttr(1.0f, 0.0f, 0.0f));
}

// Here w is 0, so (0,0,1) is a direction, not a place. Unlike the point and spot presets, the
// specular colour is white.
void ZaLight::addDirectionalLightAttributes()
{
    attributes.append(new ZaLightAmbientAttr(0.0f, 0.0f, 0.0f));
    attributes.append(new ZaLightDiffuseAttr(1.0f, 1.0f, 1.0f));
    attributes.append(new ZaLightSpecularAttr(1.0f, 1.0f, 1.0f));
    attributes.append(new ZaLightAttenuationAttr(1.0f, 0.0f, 0.0f));
    attributes.append(new ZaLightPosAttr(0.0f, 0.0f, 1.0f, 0.0f));
}

// The spot sits at z = 1 and points along negative z, with exponent 0 and cutoff 20.
void ZaLight::addSpotLightAttributes()
{
    attributes.append(new ZaLightPosAttr(0.0f, 0.0f, 1.0f, 1.0f));
    attributes.append(new ZaLightSpotDirectionAttr(0.0f, 0.0f, -1.0f));
    attributes.append(new ZaLightSpotLightAttr(0.0f, 20.0f));
    attributes.append(new ZaLightAmbientAttr(0.0f, 0.0f, 0.0f));
    attributes.append(new ZaLightDiffuseAttr(1.0f, 1.0f, 1.0f));
    attributes.append(new ZaLightSpecularAttr(0.0f, 0.0f, 0.0f));
    attributes.append(new ZaLightAttenuationAttr(1.0f, 0.0f, 0.0f));
}

// Only the ambient colour is lit. No position is added, so positionAttr gives null unless the list
// already had one.
void ZaLight::addAmbientLightAttributes()
{
    attributes.append(new ZaLightAmbientAttr(1.0f, 1.0f, 1.0f));
    attributes.append(new ZaLightDiffuseAttr(0.0f, 0.0f, 0.0f));
    attributes.append(new ZaLightSpecularAttr(0.0f, 0.0f, 0.0f));
}

// On an error the id, the status and the attributes taken in so far stay in the light; the caller
// sees only the false result and the posted message.
bool ZaLight::read(std::istream& in)
{
    if (!ZaReadLightHeader(in, id, on, "Unable to read light id.", "Unable to read light on/off status."))
        return false;
    for (;;) {
        int code = 0;
        if (!(in >> code)) {
            ZtPostError("Unable to read light attribute status.");
            return false;
        }
        if (code == 0) return true;
        // Four floats fit the longest line, the position; each case fills just the values its
        // attribute has.
        float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        switch (code) {
        // Specular has the same code, 101, so it cannot have a case of its own; each 101 line
        // becomes a diffuse attribute.
        case ZaLightDiffuseAttr::kCode:
            if (!ZaReadLightValues(in, v, 3, "Unable to read light color attribute.")) return false;
            attributes.append(new ZaLightDiffuseAttr(v[0], v[1], v[2]));
            break;
        case ZaLightAmbientAttr::kCode:
            if (!ZaReadLightValues(in, v, 3, "Unable to read light ambient attribute.")) return false;
            attributes.append(new ZaLightAmbientAttr(v[0], v[1], v[2]));
            break;
        case ZaLightPosAttr::kCode:
            if (!ZaReadLightValues(in, v, 4, "Unable to read light position attribute.")) return false;
            attributes.append(new ZaLightPosAttr(v[0], v[1], v[2], v[3]));
            break;
        case ZaLightSpotDirectionAttr::kCode:
            if (!ZaReadLightValues(in, v, 3, "Unable to read light spot direction attribute.")) return false;
            attributes.append(new ZaLightSpotDirectionAttr(v[0], v[1], v[2]));
            break;
        case ZaLightSpotLightAttr::kCode: {
            if (!ZaReadLightValues(in, v, 2, "Unable to read light spot light attribute.")) return false;
            float exponent = v[0];
            // An exponent out of range costs a warning, not the record: 200 becomes 128 and -5
            // becomes 0. The cutoff is taken as read.
            if (exponent < 0.0f || exponent > 128.0f) {
                float used = exponent < 0.0f ? 0.0f : 128.0f;
                ZtPostWarning("Spot light exponent (%f) should be between 0.0 and 128.0.  Value clipped to %f.",
                              double(exponent), double(used));
                ztErrors.prependText("Warning while reading light id %i.", id);
                exponent = used;
            }
            attributes.append(new ZaLightSpotLightAttr(exponent, v[1]));
            break;
        }
        default:
            ZtPostError("Invalid light attribute.");
            return false;
        }
    }
}

bool ZaLight::write(std::ostream& out) const
{
    if (!ZaWriteLightHeader(out, "I", id, on,
                            "Unable to write id and flag indicating whether the light is on or off."))
        return false;
    // Fixed notation with six decimals writes 0.5 as 0.500000. The setting stays on the stream
    // after the call.
    out.setf(std::ios::fixed, std::ios::floatfield);
    for (ZtList<Za_LightAttr*>::ConstRange r(attributes); !r.atEnd(); r.next()) {
        const Za_LightAttr* a = *r;
        if (a == nullptr) continue;
        out.precision(6);
        const char* failure = nullptr;
        // The cast alone would let a specular colour through, as it shares this base class, so the
        // kind is tested too.
        if (const Za_LightRGBAttr* c = dynamic_cast<const Za_LightRGBAttr*>(a);
            c && (a->kind == Za_LightAttr::Diffuse || a->kind == Za_LightAttr::Ambient)) {
            const float v[3] = {c->red, c->green, c->blue};
            bool diffuse = a->kind == Za_LightAttr::Diffuse;
            ZaWriteLightValues(out, diffuse ? ZaLightDiffuseAttr::kCode : ZaLightAmbientAttr::kCode, v, 3);
            failure = diffuse ? "Unable to write color attribute data." : "Unable to write ambient attribute data.";
        } else if (const ZaLightPosAttr* p = dynamic_cast<const ZaLightPosAttr*>(a);
                   p && a->kind == Za_LightAttr::Position) {
            const float v[4] = {p->x, p->y, p->z, p->w};
            ZaWriteLightValues(out, ZaLightPosAttr::kCode, v, 4);
            failure = "Unable to write position attribute data.";
        } else if (const Za_LightVectorAttr* d = dynamic_cast<const Za_LightVectorAttr*>(a);
                   d && a->kind == Za_LightAttr::SpotDirection) {
            const float v[3] = {d->x, d->y, d->z};
            ZaWriteLightValues(out, a->code(), v, 3);
            failure = "Unable to write spot direction attribute data.";
        } else if (const ZaLightSpotLightAttr* s = dynamic_cast<const ZaLightSpotLightAttr*>(a);
                   s && a->kind == Za_LightAttr::SpotLight) {
            const float v[2] = {s->exponent, s->cutoff};
            ZaWriteLightValues(out, a->code(), v, 2);
            failure = "Unable to write spot light attribute data.";
        } else {
            // Specular, local viewer and attenuation have no place here.
            continue;
        }
        // The value helper reports nothing itself, but a failed stream stays failed, so one test
        // serves all branches. The message is set by then, since the last branch skips this point.
        if (!out) {
            ZtPostError("%s", failure);
            return false;
        }
    }
    // This 0 ends the loop in read; without it the reader would take whatever follows the record
    // for an attribute code.
    out << "0\n";
    out.flush();
    return bool(out);
}
