function test_mexFlags()
  % The C++17 flag goes where each compiler that mex may be configured with
  % reads it: COMPFLAGS for Microsoft Visual C++, CXXFLAGS for the others.
  addpath(fullfile(getenv('QUILLON_SOURCE_DIR'), 'toolbox'), '-end');   % not copied to builds
  cases = {
    'Microsoft Visual C++ 2019 MSVCPP160',    'COMPFLAGS', '/std:c++17';
    'Microsoft Visual C++ 2022 (C++)',        'COMPFLAGS', '/std:c++17';
    'MSVCPP170',                              'COMPFLAGS', '/std:c++17';
    'cl',                                     'COMPFLAGS', '/std:c++17';
    'MinGW64 Compiler (C++) mingw64-g++',     'CXXFLAGS',  '-std=c++17';
    'g++',                                    'CXXFLAGS',  '-std=c++17';
    'g++-12',                                 'CXXFLAGS',  '-std=c++17';
    'Xcode Clang++ Clang++',                  'CXXFLAGS',  '-std=c++17';
    'clang++',                                'CXXFLAGS',  '-std=c++17';
    'x86_64-w64-mingw32-g++',                 'CXXFLAGS',  '-std=c++17';
    '',                                       'CXXFLAGS',  '-std=c++17'};
  for k = 1:rows(cases)
    [variable, flag] = quillon_mexFlags(cases{k, 1});
    assert({variable, flag}, cases(k, 2:3), cases{k, 1});
  end
  % Octave's own compiler, as quillon_build asks for it.
  [variable, flag] = quillon_mexFlags(strtrim(mkoctfile('-p', 'CXX')));
  assert({variable, flag}, {'CXXFLAGS', '-std=c++17'});
  try
    quillon_mexFlags(3);
    error('test:noError', 'a number was taken as a compiler name');
  catch err
    assert(err.identifier, 'Quillon:invalidArgument');
  end
end
