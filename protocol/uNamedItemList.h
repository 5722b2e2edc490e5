#pragma once
// A device's fixed list of named items (inputs, outputs, GPIs...): made once by
// the holder's constructor, owned, looked up by position or by name.
#include <QString>

#include <memory>
#include <vector>

namespace corvane {

template <typename T>
class TNamedItemList {
public:
    TNamedItemList(const TNamedItemList&) = delete;
    TNamedItemList& operator=(const TNamedItemList&) = delete;

    int Count() const { return int(FItems.size()); }
    // None out of range.
    T* GetItem(int index) const
    {
        if (index < 0 || index >= Count())
            return nullptr;
        return FItems[size_t(index)].get();
    }
    void Reset()
    {
        for (auto& item : FItems)
            item->Reset();
    }

protected:
    TNamedItemList() = default;

    // None for an unknown name.
    T* FindByName(const QString& name) const
    {
        for (const auto& item : FItems)
            if (item->Name == name)
                return item.get();
        return nullptr;
    }
    // Every item but the last answers to its own name; any other name gives the last.
    T* ByNameOrLast(const QString& name) const
    {
        for (size_t i = 0; i + 1 < FItems.size(); ++i)
            if (FItems[i]->Name == name)
                return FItems[i].get();
        return FItems.empty() ? nullptr : FItems.back().get();
    }

    std::vector<std::unique_ptr<T>> FItems;
};

} // namespace corvane
