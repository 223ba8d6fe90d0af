# The values of a desktop entry's Exec and TryExec keys for the program at `path`, by
# the desktop-entry rules: an argument holding a space or another reserved character is
# quoted, and within the quotes " ` $ \ are escaped with a backslash; % is doubled; then
# every backslash is doubled once more, as in any string value. TryExec is a plain
# string value.
function(zorvik_desktop_exec path exec_var tryexec_var)
    set(exec "${path}")
    if(exec MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
        string(REPLACE "\\" "\\\\" exec "${exec}")
        string(REPLACE "\"" "\\\"" exec "${exec}")
        string(REPLACE "`" "\\`" exec "${exec}")
        string(REPLACE "$" "\\$" exec "${exec}")
        set(exec "\"${exec}\"")
    endif()
    string(REPLACE "%" "%%" exec "${exec}")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "\\" "\\\\" tryexec "${path}")
    set(${exec_var} "${exec}" PARENT_SCOPE)
    set(${tryexec_var} "${tryexec}" PARENT_SCOPE)
endfunction()
