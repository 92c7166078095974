#pragma once

// One process-wide instance of a manager, created on first use. The class derives from
// CSingleton<Class>, keeps its constructor and destructor private and befriends CSingleton.
// DestroyInstance deletes the instance first and clears the pointer after, so code that runs
// inside the destructor still reaches the dying instance rather than creating a new one.
template <typename T>
class CSingleton
{
public:
    static T* Instance()
    {
        if (!s_instance)
            s_instance = new T();
        return s_instance;
    }

    static void DestroyInstance()
    {
        delete s_instance;
        s_instance = nullptr;
    }

    static bool Exists() { return s_instance != nullptr; }

protected:
    CSingleton() = default;
    ~CSingleton() = default;

private:
    static inline T* s_instance = nullptr;
};
