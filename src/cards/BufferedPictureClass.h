#pragma once

#include <QImage>

// A single picture that slides across the table. Like the drag stack it
// keeps a save-under picture: each Draw puts back the background under its
// previous place, saves the background under the new one and draws the
// picture there. Made at the start of a slide (saving the background at the
// start position), released at its end: Destructor() puts the last saved
// background back; it runs once, when called or else when the object goes.
class BufferedPictureClass
{
public:
    BufferedPictureClass(const QImage& picture, int x, int y) { Constructor(picture, x, y); }
    ~BufferedPictureClass();

    BufferedPictureClass(const BufferedPictureClass&) = delete;
    BufferedPictureClass& operator=(const BufferedPictureClass&) = delete;

    void SetPosition(int x, int y);
    void SetBuffer();
    void RestoreBuffer();
    void Destructor();
    void Draw();
    void Constructor(const QImage& picture, int x, int y);

    QImage mBuffer;
    int mBufferPosX = 0;
    int mBufferPosY = 0;
    int mPosX = 0;
    int mPosY = 0;
    QImage mPicture;
    int mWidth = 0;
    int mHeight = 0;

private:
    bool mReleased = false;
};
