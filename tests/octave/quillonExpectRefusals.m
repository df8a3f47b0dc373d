function quillonExpectRefusals(calls)
  % Each row of calls is {call, words}: the call must fail with
  % Quillon:invalidArgument and a message holding every one of the words.
  for c = 1:rows(calls)
    [call, words] = calls{c, :};
    try
      call();
      error('quillon:test', 'call %d was accepted', c);
    catch err
      assert(strcmp(err.identifier, 'Quillon:invalidArgument'), 'call %d: %s', c, err.message);
      for w = 1:numel(words)
        assert(~isempty(strfind(err.message, words{w})), 'call %d: "%s" lacks "%s"', c, ...
               err.message, words{w});
      end
    end
  end
end
