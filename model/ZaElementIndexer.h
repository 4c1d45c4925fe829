// Element indexers: how the removal of a polygon or textured polygon from a
// model learns where the element stands in the model's flat list and tells
// about the moves it makes, so that a caller removing many elements in a
// row can keep an index of its own in step.
//
// ZaElementSearchIndexer keeps no index: it searches the list, which is its
// own index, so remove and setIndex have nothing to do. A lookup costs a
// walk over the list; callers that remove many elements use an indexer
// that keeps a map. The search indexer refers to the list, never owns it.
#ifndef MORLOX_MODEL_ZAELEMENTINDEXER_H
#define MORLOX_MODEL_ZAELEMENTINDEXER_H

#include <vector>

template <class T>
class ZaElementIndexer
{
public:
    virtual ~ZaElementIndexer() = default;

    // Index of the element in the model's list of its kind, -1 when absent.
    virtual int indexOf(T* element) = 0;
    // The element is about to leave the list.
    virtual void remove(T* element) = 0;
    // The element now stands at index.
    virtual void setIndex(T* element, int index) = 0;
};

template <class T>
class ZaElementSearchIndexer : public ZaElementIndexer<T>
{
public:
    explicit ZaElementSearchIndexer(const std::vector<T*>* elements) : elements_(elements) {}

    // The first index holding the element, -1 when none does.
    int indexOf(T* element) override
    {
        const std::vector<T*>& list = *elements_;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i] == element)
                return int(i);
        }
        return -1;
    }
    void remove(T*) override {}
    void setIndex(T*, int) override {}

private:
    const std::vector<T*>* elements_;
};

#endif
