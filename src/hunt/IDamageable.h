#pragma once
// Everything the shark can bite. Implemented by creature components next to tf::Component:
//   class FishAI : public tf::Component, public IDamageable { ... };

class IDamageable {
public:
    virtual ~IDamageable() = default;
    /// True once the creature has been killed.
    virtual bool isDamaged() const = 0;
    virtual void SetisDamaged(bool damaged) = 0;
    /// Kills the creature, once; a creature already dead ignores it.
    virtual void DealDamage() = 0;
};
