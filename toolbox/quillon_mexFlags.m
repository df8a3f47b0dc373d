function [variable, flag] = quillon_mexFlags(compilerName)
%quillon_mexFlags  How the configured mex compiler is asked for C++17: the build variable and the flag.
%
%   [variable, flag] = quillon_mexFlags(compilerName)
%   gives the mex build variable that the compiler reads its C++ flags from
%   and the flag that selects C++17 for it:
%     Microsoft Visual C++ (MSVC):     'COMPFLAGS', '/std:c++17'
%     gcc, g++, clang, MinGW, Xcode:   'CXXFLAGS',  '-std=c++17'
%   MATLAB's MSVC set-up on Windows ignores CXXFLAGS and reads COMPFLAGS;
%   the others read CXXFLAGS. Any name that does not name Microsoft's
%   compiler (by "Microsoft", "Visual C++", "MSVC" or "cl", in any case)
%   counts as gcc-like. quillon_build passes the choice to mex as
%   [variable '=$' variable ' ' flag].
%
%   compilerName is the text of the compiler that mex is configured with: in
%   MATLAB the Name and ShortName of
%   mex.getCompilerConfigurations('C++', 'Selected'), such as
%   'Microsoft Visual C++ 2019 MSVCPP160' or 'MinGW64 Compiler (C++) mingw64-g++';
%   in Octave the CXX of mkoctfile ('g++').
%
%   Example:
%     [variable, flag] = quillon_mexFlags('Microsoft Visual C++ 2022');
%     strcmp(variable, 'COMPFLAGS')    % true
%     [variable, flag] = quillon_mexFlags('MinGW64 Compiler (C++)');
%     strcmp(flag, '-std=c++17')       % true
%
%   See also quillon_build.
  if ~ischar(compilerName)
    error('Quillon:invalidArgument', 'Parameter ''compilerName'' has to be text.');
  end
  words = regexp(lower(compilerName), '[a-z+]+', 'match');
  isMsvc = any(ismember(words, {'microsoft', 'msvc', 'cl'})) || ...
           ~isempty(strfind(lower(compilerName), 'visual c++')) || ...
           ~isempty(regexp(lower(compilerName), 'msvc', 'once'));
  if isMsvc
    variable = 'COMPFLAGS';
    flag = '/std:c++17';
  else
    variable = 'CXXFLAGS';
    flag = '-std=c++17';
  end
end
