# Read by ctest: the tests inherit its environment. The programs take the language of their own
# texts from LANGUAGE, LC_ALL, LC_MESSAGES and LANG; the C locale of messages means English. What
# LC_ALL held stays the locale of everything else.
if(DEFINED ENV{LC_ALL})
    set(ENV{LANG} "$ENV{LC_ALL}")
    unset(ENV{LC_ALL})
endif()
unset(ENV{LANGUAGE})
set(ENV{LC_MESSAGES} C)
