#pragma once
// Something that carries out commands of one type.

template <class TCommand>
class ICommandHandler {
 public:
  virtual ~ICommandHandler() = default;
  virtual void Handle(TCommand cmd) = 0;
};
