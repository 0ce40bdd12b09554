#pragma once

#include "utilsQZ/Export.h"

#include <complex>

namespace Eval {

// One named entry of a name table: a rule for the accepted argument count and an
// operation computing a complex value. Entries are reference counted; whoever drops the
// last reference deletes the entry. The name is not copied and must outlive the entry.
class UTILSQZ_API Function {
public:
    explicit Function(const char* name)
        : m_name(name)
    {
    }
    Function(const Function&) = delete;
    Function& operator=(const Function&) = delete;

    virtual bool CheckArgc(int argc) const = 0;
    virtual bool Execute(int argc, std::complex<double>* args, std::complex<double>& result) = 0;
    virtual ~Function();

    const char* GetName() const { return m_name; }
    int GetRefCount() const { return m_refCount; }
    void AddRef() { ++m_refCount; }
    void Release()
    {
        if (--m_refCount == 0)
            delete this;
    }

private:
    const char* m_name;
    int m_refCount = 1;
};

// A named constant.
class UTILSQZ_API Function0 : public Function {
public:
    Function0(const char* name, const std::complex<double>& value)
        : Function(name)
        , m_value(value)
    {
    }
    ~Function0() override;
    bool CheckArgc(int argc) const override { return argc == 0; }
    bool Execute(int, std::complex<double>*, std::complex<double>& result) override
    {
        result = m_value;
        return true;
    }

private:
    std::complex<double> m_value;
};

// A named variable that the client owns and may change between evaluations.
class UTILSQZ_API Function0_ref : public Function {
public:
    Function0_ref(const char* name, std::complex<double>* value)
        : Function(name)
        , m_value(value)
    {
    }
    ~Function0_ref() override;
    bool CheckArgc(int argc) const override { return argc == 0; }
    bool Execute(int, std::complex<double>*, std::complex<double>& result) override
    {
        result = *m_value;
        return true;
    }

private:
    std::complex<double>* m_value;
};

// A real function without arguments.
template<class F>
class Function0_func : public Function {
public:
    Function0_func(const char* name, F f)
        : Function(name)
        , m_f(f)
    {
    }
    bool CheckArgc(int argc) const override { return argc == 0; }
    bool Execute(int, std::complex<double>*, std::complex<double>& result) override
    {
        result = std::complex<double>(m_f(), 0.0);
        return true;
    }

private:
    F m_f;
};

// A complex function of one argument.
template<class F>
class Function1 : public Function {
public:
    Function1(const char* name, F f)
        : Function(name)
        , m_f(f)
    {
    }
    bool CheckArgc(int argc) const override { return argc == 1; }
    bool Execute(int, std::complex<double>* args, std::complex<double>& result) override
    {
        result = m_f(args[0]);
        return true;
    }

    // The operation itself, for callers that skip the table.
    const F& GetFunction() const { return m_f; }

private:
    F m_f;
};

// A real function of one argument; a non-zero imaginary part is a failure.
template<class F>
class Function1R : public Function {
public:
    Function1R(const char* name, F f)
        : Function(name)
        , m_f(f)
    {
    }
    bool CheckArgc(int argc) const override { return argc == 1; }
    bool Execute(int, std::complex<double>* args, std::complex<double>& result) override
    {
        if (!(args[0].imag() == 0.0))
            return false;
        result = std::complex<double>(m_f(args[0].real()), 0.0);
        return true;
    }

    // The operation itself, for callers that skip the table.
    const F& GetFunction() const { return m_f; }

private:
    F m_f;
};

// A complex function of two arguments.
template<class F>
class Function2 : public Function {
public:
    Function2(const char* name, F f)
        : Function(name)
        , m_f(f)
    {
    }
    bool CheckArgc(int argc) const override { return argc == 2; }
    bool Execute(int, std::complex<double>* args, std::complex<double>& result) override
    {
        result = m_f(args[0], args[1]);
        return true;
    }

    // The operation itself, for callers that skip the table.
    const F& GetFunction() const { return m_f; }

private:
    F m_f;
};

// A real function of two arguments; a non-zero imaginary part is a failure.
template<class F>
class Function2R : public Function {
public:
    Function2R(const char* name, F f)
        : Function(name)
        , m_f(f)
    {
    }
    bool CheckArgc(int argc) const override { return argc == 2; }
    bool Execute(int, std::complex<double>* args, std::complex<double>& result) override
    {
        if (!(args[0].imag() == 0.0 && args[1].imag() == 0.0))
            return false;
        result = std::complex<double>(m_f(args[0].real(), args[1].real()), 0.0);
        return true;
    }

    // The operation itself, for callers that skip the table.
    const F& GetFunction() const { return m_f; }

private:
    F m_f;
};

// A predicate of three complex arguments, giving 1 or 0.
template<class F>
class Function3 : public Function {
public:
    Function3(const char* name, F f)
        : Function(name)
        , m_f(f)
    {
    }
    bool CheckArgc(int argc) const override { return argc == 3; }
    bool Execute(int, std::complex<double>* args, std::complex<double>& result) override
    {
        result = std::complex<double>(m_f(args[0], args[1], args[2]) ? 1.0 : 0.0, 0.0);
        return true;
    }

private:
    F m_f;
};

} // namespace Eval
