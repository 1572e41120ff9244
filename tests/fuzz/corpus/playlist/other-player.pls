[playlist]
File1=b.mp3
Title1=Bee
file3 = Rock/c.mp3
FILE2=C:\a.mp3
File=x
File1x=y
File4=http://radio.example/stream
File5=file:///tmp/a%20b.mp3
NumberOfEntries=5
Version=2
